// minisign file formats and the two Ed25519 checks of a signature.
#include "minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace vespane::desktop {
namespace {

// Reads minisign public keys and signatures and checks data against them with libsodium. Both
// entry points start from file_text, which accepts a file's plain text or its Base64 form, then
// pick lines by position and decode them. verify_minisign succeeds only when two Ed25519
// signatures hold under the same key: one over the data or its hash, one over the first signature
// joined to the trusted comment.
constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

std::optional<std::string> base64_decode(std::string_view text) {
    // Base64 never decodes to more bytes than it has characters, so this size is enough until the
    // real length is known.
    std::string out(text.size(), '\0');
    size_t length = 0;
    // With no end pointer given, libsodium fails unless it can consume the whole text; the listed
    // blanks are skipped, so a trailing newline does no harm.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), " \t\r\n", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    out.resize(length);
    return out;
}

// The views point into the given text, which must outlive them. A final newline adds no empty
// line: "a\nb\n" gives two lines, "a\n\nb" gives three.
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
    // The static runs sodium_init once even when threads arrive together; its result 1 means
    // already initialised, so only negative values are failures.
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
        // Without the comment header, the text is tried as the bare key line.
        key_line = text;
    }
    auto bytes = base64_decode(key_line);
    // The 42 bytes are the "Ed" tag, the key id at offsets 2 to 9 and the Ed25519 key at 10 to 41.
    if (!bytes || bytes->size() != 42 || bytes->substr(0, 2) != "Ed")
        return Error{"not a minisign public key"};
    MinisignPublicKey key;
    std::memcpy(key.key_id.data(), bytes->data() + 2, 8);
    std::memcpy(key.key.data(), bytes->data() + 10, 32);
    return key;
}

Result<void> verify_minisign(std::string_view data, std::string_view signature,
                             const MinisignPublicKey& key) {
    if (!ensure_sodium()) return Error{"libsodium cannot start"};
    auto file = file_text(signature);
    if (!file) return Error{"not a minisign signature"};
    auto lines = lines_of(*file);
    if (lines.size() < 4 || !lines[2].starts_with(kTrusted))
        return Error{"not a minisign signature"};
    auto sig = base64_decode(lines[1]);
    auto global = base64_decode(lines[3]);
    // 74 bytes are a 2-byte algorithm tag, the 8-byte key id and a 64-byte signature; the global
    // signature is 64 bytes with no header.
    if (!sig || sig->size() != 74 || !global || global->size() != 64)
        return Error{"not a minisign signature"};

    std::string_view algorithm = std::string_view(*sig).substr(0, 2);
    if (std::memcmp(key.key_id.data(), sig->data() + 2, key.key_id.size()) != 0)
        return Error{"signature was made with another key"};
    const auto* signature_bytes = reinterpret_cast<const unsigned char*>(sig->data() + 10);

    std::string message;
    // The tags differ only in case: "ED" signs the 64-byte BLAKE2b hash of the data, "Ed" the data
    // itself.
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
    if (crypto_sign_verify_detached(signature_bytes,
                                    reinterpret_cast<const unsigned char*>(message.data()),
                                    message.size(), key.key.data()) != 0)
        return Error{"signature does not match the file"};

    // Joining the raw signature bytes to the comment ties the two together, so a trusted comment
    // taken from another signature fails here.
    std::string trusted =
        std::string(sig->substr(10, 64)) + std::string(lines[2].substr(kTrusted.size()));
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                    reinterpret_cast<const unsigned char*>(trusted.data()),
                                    trusted.size(), key.key.data()) != 0)
        return Error{"trusted comment signature does not match"};
    return {};
}

}  // namespace vespane::desktop
