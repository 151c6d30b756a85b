/*
 * Checks the forms that tokens, salts and hashes take as text, and that passwords verify against
 * their hashes. Random output cannot be compared with fixed values, so those tests look at shape,
 * length and difference between calls.
 */
#include "domain/support/secrets.h"

#include <gtest/gtest.h>

#include <set>

namespace vespane::server {

TEST(Secrets, TokensAreUniqueUrlSafeAndOfFullStrength) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string token = random_token();
        EXPECT_TRUE(is_token_shaped(token)) << token;
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Secrets, TokenShapeRejectsWhatCannotBeAToken) {
    // Length and alphabet must both hold: the first two texts are too short, while dots, slashes
    // and the padding sign lie outside the Base64url alphabet.
    for (const char* text : {"", "short", "../../../../../../../../../../../etc/passwd",
                             "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=",
                             "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}) {
        EXPECT_FALSE(is_token_shaped(text)) << text;
    }
}

TEST(Secrets, SaltIsSixteenBytesOfPaddedBase64) {
    std::string salt = random_salt();
    EXPECT_EQ(salt.size(), 24u);
    // 16 bytes are five groups of three and one byte over, which takes two characters and two
    // padding signs.
    EXPECT_EQ(salt.substr(22), "==");
    EXPECT_NE(salt, random_salt());
}

TEST(Secrets, TokenHashIsStableHexAndDiffersFromTheToken) {
    EXPECT_EQ(token_hash("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(token_hash("abc"), token_hash("abd"));
}

TEST(Secrets, PasswordHashesAreArgon2idAndVerifyOnlyTheSamePassword) {
    auto hash = hash_password("correct horse");
    ASSERT_TRUE(hash.ok());
    EXPECT_EQ(hash.value().rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(verify_password(hash.value(), "correct horse"));
    // The trailing space counts: the password is not trimmed before hashing.
    EXPECT_FALSE(verify_password(hash.value(), "correct horse "));
    EXPECT_FALSE(verify_password("not a hash", "correct horse"));
}

}  // namespace vespane::server
