// Random tokens, token hashes and password hashes (libsodium).
#include "domain/support/secrets.h"

#include <sodium.h>

#include <array>
#include <mutex>
#include <stdexcept>

namespace vespane::server {

void ensure_sodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        // If this throws, the once_flag stays unset and the next call tries again. sodium_init()
        // returns 1 when the library was already initialised, which is no failure.
        if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    });
}

namespace {
std::string to_base64(const unsigned char* bytes, size_t size, int variant) {
    // The length libsodium reports includes the terminating NUL: for 32 bytes without padding it
    // is 44, of which 43 characters are kept.
    std::string out(sodium_base64_encoded_len(size, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, size, variant);
    out.resize(out.size() - 1);  // the terminating NUL written by libsodium
    return out;
}
}  // namespace

std::string random_token() {
    ensure_sodium();
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return to_base64(bytes.data(), bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::string random_salt() {
    ensure_sodium();
    std::array<unsigned char, 16> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return to_base64(bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
}

// An unsalted hash, so the same token gives the same text each time and can be looked up by it.
std::string token_hash(std::string_view token) {
    ensure_sodium();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size());
    // 32 digest bytes give 64 hex digits, plus one place for the NUL that sodium_bin2hex writes
    // and pop_back() removes.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

bool is_token_shaped(std::string_view text) {
    // 32 bytes are 256 bits at 6 bits a character, so 42 full characters and a partly used 43rd.
    if (text.size() != 43) return false;
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

Result<std::string> hash_password(std::string_view password) {
    ensure_sodium();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    // Fails chiefly when the memory that Argon2id needs cannot be had, hence an internal error and
    // not a fault of the password.
    if (crypto_pwhash_str_alg(
            out.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return Error{"Could not store the password", ErrorCode::Internal};
    }
    // The buffer is padded with zeros, and building from the pointer stops at the first one.
    return std::string(out.data());
}

bool verify_password(const std::string& hash, std::string_view password) {
    ensure_sodium();
    // The salt and the cost limits are read from the hash string itself, so hashes made with other
    // limits still verify. A string that is no such hash gives false.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace vespane::server
