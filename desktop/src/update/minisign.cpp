// minisign file formats and the two Ed25519 checks of a signature.
#include "update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

namespace vespane::desktop {
namespace {

// Decides whether a minisign signature holds for some data and hands back its trusted comment only
// if it does. Keys and signatures arrive as file text or as Base64 of it, and are cut into lines
// and decoded to fixed-size byte strings. Both data checks wrap their input in a reader and share
// verify_data, which parses the signature, builds the signed message, checks it and then checks
// the global signature. verify_trusted_comment takes the same path without the data step. Each
// failure ends the path with a short error.
constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

std::optional<std::string> base64_decode(std::string_view text) {
    // Four Base64 characters give at most three bytes, so a buffer as long as the text is always
    // enough.
    std::string out(text.size(), '\0');
    size_t length = 0;
    // Whitespace is skipped. With a null end pointer libsodium fails unless the whole text was
    // consumed, so trailing junk is rejected.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), " \t\r\n", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    out.resize(length);
    return out;
}

// Returns views into `text`, which must outlive them. A final newline adds no empty line:
// "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Dropping the CR matters beyond looks: left on the trusted comment, it would change the
        // bytes the global signature is checked against.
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
    // The two forms cannot be confused, as the colon in the prefix is not a Base64 character.
    if (text.starts_with(kUntrusted)) return std::string(text);
    auto decoded = base64_decode(text);
    if (decoded && decoded->starts_with(kUntrusted)) return decoded;
    return std::nullopt;
}

bool ensure_sodium() {
    // The static makes the call happen once, even with several threads. sodium_init returns 1 when
    // the library was already started, so only a negative value is failure.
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
        // Without the comment prefix in either form, the whole text is taken as the key line.
        key_line = text;
    }
    auto bytes = base64_decode(key_line);
    // 42 bytes are 2 of algorithm, 8 of key id and 32 of key, which is why the copies below start
    // at offsets 2 and 10. The size check must come before them.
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

// Parses and matches the key id but verifies nothing; callers must still check the signatures. The
// result owns copies, because `lines` points into the local `file`.
Result<SignatureFile> read_signature_file(std::string_view text, const MinisignPublicKey& key) {
    if (!ensure_sodium()) return Error{"libsodium cannot start"};
    auto file = file_text(text);
    if (!file) return Error{"not a minisign signature"};
    auto lines = lines_of(*file);
    // Lines after the fourth are ignored.
    if (lines.size() < 4 || !lines[2].starts_with(kTrusted))
        return Error{"not a minisign signature"};
    auto sig = base64_decode(lines[1]);
    auto global = base64_decode(lines[3]);
    // These exact sizes are what let later code read at offsets 2 and 10 and pass 64-byte
    // signatures without further checks: 74 is 2 + 8 + 64.
    if (!sig || sig->size() != 74 || !global || global->size() != 64)
        return Error{"not a minisign signature"};
    if (std::memcmp(key.key_id.data(), sig->data() + 2, key.key_id.size()) != 0)
        return Error{"signature was made with another key"};
    return SignatureFile{*sig, std::string(lines[2].substr(kTrusted.size())), *global};
}

Result<void> check_global_signature(const SignatureFile& file, const MinisignPublicKey& key) {
    // Covers the bare 64 signature bytes, without algorithm and key id, followed by the comment
    // without its "trusted comment: " prefix. A 20-byte comment thus gives 84 signed bytes.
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

namespace {

// The signed message: the data itself ("Ed") or its BLAKE2b-512 hash ("ED"), from `read`, which
// feeds the data to its callback in pieces and fails when the data cannot be read.
using DataReader = std::function<bool(const std::function<void(std::string_view)>&)>;

Result<std::string> signed_message(std::string_view algorithm, const DataReader& read) {
    std::string message;
    if (algorithm == "Ed") {
        // This form needs the complete data in one buffer, so memory use grows with the file.
        if (!read([&](std::string_view piece) { message.append(piece); }))
            return Error{"cannot read the file"};
        return message;
    }
    if (algorithm != "ED") return Error{"unknown signature algorithm"};
    crypto_generichash_state state;
    // No key and the longest output, 64 bytes; the hash has to be made with the same settings as
    // the signer's to match.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    if (!read([&](std::string_view piece) {
            crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(piece.data()),
                                      piece.size());
        }))
        return Error{"cannot read the file"};
    message.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(message.data()),
                             message.size());
    return message;
}

Result<std::string> verify_data(const DataReader& read, std::string_view signature,
                                const MinisignPublicKey& key) {
    auto file = read_signature_file(signature, key);
    if (!file) return file.error();
    const std::string& sig = file.value().signature;
    // The first two bytes of the signature line choose how the message is built, so an unknown
    // algorithm fails before the data is read.
    auto message = signed_message(std::string_view(sig).substr(0, 2), read);
    if (!message) return message.error();
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.data() + 10),
                                    reinterpret_cast<const unsigned char*>(message.value().data()),
                                    message.value().size(), key.key.data()) != 0)
        return Error{"signature does not match the file"};
    if (auto global = check_global_signature(file.value(), key); !global) return global.error();
    // Reached only when both signatures hold, so a caller never receives a comment that failed its
    // check.
    return std::move(file.value().trusted_comment);
}

}  // namespace

Result<std::string> verify_minisign(std::string_view data, std::string_view signature,
                                    const MinisignPublicKey& key) {
    // Hands over the data as a single piece; this reader cannot fail.
    return verify_data(
        [data](const auto& take) {
            take(data);
            return true;
        },
        signature, key);
}

Result<std::string> verify_minisign_file(const std::filesystem::path& path,
                                         std::string_view signature, const MinisignPublicKey& key) {
    return verify_data(
        [&path](const auto& take) {
            std::ifstream in(path, std::ios::binary);
            std::string buffer(1 << 16, '\0');
            // The last, short read sets the fail state but still delivers bytes, hence the gcount
            // test. A file of 100000 bytes arrives as 65536 and then 34464; the next read yields 0
            // and ends the loop.
            while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
                   in.gcount() > 0)
                take(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())));
            // Only reaching the end counts as success. A file that cannot be opened never sets eof
            // and so fails, while an empty file succeeds with no pieces.
            return in.eof() && !in.bad();
        },
        signature, key);
}

}  // namespace vespane::desktop
