// minisign file formats and the two Ed25519 checks of a signature.
#include "update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace vespane::desktop {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

std::optional<std::string> base64_decode(std::string_view text) {
    std::string out(text.size(), '\0');
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), " \t\r\n", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    out.resize(length);
    return out;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The file text itself, or the text its Base64 form decodes to.
std::optional<std::string> file_text(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
    if (text.starts_with(kUntrusted)) return std::string(text);
    auto decoded = base64_decode(text);
    if (decoded && decoded->starts_with(kUntrusted)) return decoded;
    return std::nullopt;
}

bool ensure_sodium() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
    std::string key_line;
    if (auto file = file_text(text)) {
        auto lines = lines_of(*file);
        if (lines.size() < 2) return Error{"public key file has no key line"};
        key_line = lines[1];
    } else {
        key_line = text;
    }
    auto bytes = base64_decode(key_line);
    if (!bytes || bytes->size() != 42 || bytes->substr(0, 2) != "Ed")
        return Error{"not a minisign public key"};
    MinisignPublicKey key;
    std::memcpy(key.key_id.data(), bytes->data() + 2, 8);
    std::memcpy(key.key.data(), bytes->data() + 10, 32);
    return key;
}

namespace {

// The parts of a .minisig file: line 2 holds the algorithm, key id and signature; line 3 the
// trusted comment; line 4 the global signature over the signature and the trusted comment.
struct SignatureFile {
    std::string signature;  // algorithm (2 bytes), key id (8), Ed25519 signature (64)
    std::string trusted_comment;
    std::string global_signature;  // 64 bytes
};

Result<SignatureFile> read_signature_file(std::string_view text, const MinisignPublicKey& key) {
    if (!ensure_sodium()) return Error{"libsodium cannot start"};
    auto file = file_text(text);
    if (!file) return Error{"not a minisign signature"};
    auto lines = lines_of(*file);
    if (lines.size() < 4 || !lines[2].starts_with(kTrusted))
        return Error{"not a minisign signature"};
    auto sig = base64_decode(lines[1]);
    auto global = base64_decode(lines[3]);
    if (!sig || sig->size() != 74 || !global || global->size() != 64)
        return Error{"not a minisign signature"};
    if (std::memcmp(key.key_id.data(), sig->data() + 2, key.key_id.size()) != 0)
        return Error{"signature was made with another key"};
    return SignatureFile{*sig, std::string(lines[2].substr(kTrusted.size())), *global};
}

Result<void> check_global_signature(const SignatureFile& file, const MinisignPublicKey& key) {
    std::string signed_text = file.signature.substr(10, 64) + file.trusted_comment;
    if (crypto_sign_verify_detached(
            reinterpret_cast<const unsigned char*>(file.global_signature.data()),
            reinterpret_cast<const unsigned char*>(signed_text.data()), signed_text.size(),
            key.key.data()) != 0)
        return Error{"trusted comment signature does not match"};
    return {};
}

}  // namespace

Result<std::string> verify_trusted_comment(std::string_view signature,
                                           const MinisignPublicKey& key) {
    auto file = read_signature_file(signature, key);
    if (!file) return file.error();
    if (auto global = check_global_signature(file.value(), key); !global) return global.error();
    return std::move(file.value().trusted_comment);
}

Result<std::string> verify_minisign(std::string_view data, std::string_view signature,
                                    const MinisignPublicKey& key) {
    auto file = read_signature_file(signature, key);
    if (!file) return file.error();
    const std::string& sig = file.value().signature;
    std::string_view algorithm = std::string_view(sig).substr(0, 2);
    std::string message;
    if (algorithm == "ED") {
        message.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash(reinterpret_cast<unsigned char*>(message.data()), message.size(),
                           reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                           nullptr, 0);
    } else if (algorithm == "Ed") {
        message = std::string(data);
    } else {
        return Error{"unknown signature algorithm"};
    }
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.data() + 10),
                                    reinterpret_cast<const unsigned char*>(message.data()),
                                    message.size(), key.key.data()) != 0)
        return Error{"signature does not match the file"};
    if (auto global = check_global_signature(file.value(), key); !global) return global.error();
    return std::move(file.value().trusted_comment);
}

}  // namespace vespane::desktop
