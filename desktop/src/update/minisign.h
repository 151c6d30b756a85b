// Verification of minisign signatures (Ed25519 with libsodium), for downloaded updates.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "vespane/result.h"

namespace vespane::desktop {

struct MinisignPublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

/// Reads a public key from the text of a minisign .pub file (comment line and key line), from
/// the Base64 text of that whole file, or from the key line alone.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

/// Checks a signature, given as the text of a .minisig file or the Base64 text of that file:
/// the key id must be the key's; the signature is Ed25519 over the data ("Ed") or over its
/// BLAKE2b-512 hash ("ED", prehashed); the global signature over the signature and the
/// trusted comment must hold too. Returns the trusted comment; fails with a short reason.
Result<std::string> verify_minisign(std::string_view data, std::string_view signature,
                                    const MinisignPublicKey& key);

/// The same for the contents of a file, read in pieces: a prehashed signature ("ED", what
/// minisign makes by default) never holds the file in memory.
Result<std::string> verify_minisign_file(const std::filesystem::path& path,
                                         std::string_view signature, const MinisignPublicKey& key);

/// Checks only the global signature, over the signature and its trusted comment, which needs
/// no file: what the signer vouched for can be read before the file is fetched. Returns the
/// trusted comment; fails with a short reason.
Result<std::string> verify_trusted_comment(std::string_view signature,
                                           const MinisignPublicKey& key);

}  // namespace vespane::desktop
