// Random tokens, token hashes and password hashes (libsodium).
#pragma once

#include <string>
#include <string_view>

#include "vespane/result.h"

namespace vespane::server {

/// Initialises libsodium once per process; safe to call from any thread.
void ensure_sodium();

/// 256 random bits as unpadded Base64url (43 characters): session, mail and share tokens.
std::string random_token();

/// 16 random bytes as standard padded Base64 (24 characters): an account's encryptionSalt.
std::string random_salt();

/// Hex SHA-256 of a token, the form in which session and mail tokens are stored.
std::string token_hash(std::string_view token);

/// Whether a text has the shape random_token() produces (43 Base64url characters).
bool is_token_shaped(std::string_view text);

/// Argon2id hash string of a password (libsodium's interactive limits).
Result<std::string> hash_password(std::string_view password);

/// Whether a password matches a hash made by hash_password().
bool verify_password(const std::string& hash, std::string_view password);

}  // namespace vespane::server
