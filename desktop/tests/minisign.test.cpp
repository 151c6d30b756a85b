// minisign verification against signatures made by the minisign program at test time.
#include "update/minisign.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "minisign-keys.h"

namespace vespane::desktop {
namespace {

using testing_support::MinisignKeys;

// Signs short texts with a key pair made for the test and checks that the verifier accepts them
// and refuses altered ones. The fixture makes new keys for each test through MinisignKeys, so no
// key or signature is stored with the tests. A signature text has four lines, and replace_line
// swaps one of them, counted from 0: 1 is the signature, 2 the trusted comment, 3 the signature
// that covers the comment. base64 makes the one-line form that the parsers take as well.
std::string base64(const std::string& text) {
    // The length from sodium includes a terminating NUL: three bytes of text give 5, four
    // characters and the NUL. The buffer needs that room, and the NUL is removed again below.
    std::string out(sodium_base64_encoded_len(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                      text.size(), sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();  // the terminating NUL
    return out;
}

// Returns the text with one line changed and its line ends kept: for "a\nb\n", index 1 and "X" the
// result is "a\nX\n". An index past the last line changes nothing.
std::string replace_line(const std::string& text, size_t index, const std::string& line) {
    std::string out;
    size_t start = 0;
    for (size_t i = 0; start <= text.size(); ++i) {
        size_t end = text.find('\n', start);
        // On a last line without a line end, end is npos and the length is far too large; substr
        // then stops at the end of the text.
        std::string current = text.substr(start, end - start);
        if (i == index) current = line;
        out += current;
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

class MinisignTest : public testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so key() is not called on an
    // empty key file.
    void SetUp() override { ASSERT_TRUE(m_keys.ok()) << "the minisign program is needed"; }
    MinisignPublicKey key() const { return parse_minisign_public_key(m_keys.public_key()).value(); }
    MinisignKeys m_keys;
};

TEST_F(MinisignTest, AcceptsPrehashedAndLegacySignaturesInEveryForm) {
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    const std::string data =
        "\x7f"
        "ELF new program";
    for (bool legacy : {false, true}) {
        std::string signature = m_keys.sign(data, "version 2.5.0", legacy);
        auto verified = verify_minisign(data, signature, key());
        ASSERT_TRUE(verified) << legacy;
        EXPECT_EQ(verified.value(), "version 2.5.0");
        EXPECT_TRUE(verify_minisign(data, base64(signature), key())) << legacy;
        EXPECT_EQ(verify_trusted_comment(signature, key()).value(), "version 2.5.0") << legacy;
    }
    std::string pub = m_keys.public_key();
    auto from_base64 = parse_minisign_public_key(base64(pub));
    // Drops the comment line, leaving just the line with the key.
    auto from_key_line = parse_minisign_public_key(pub.substr(pub.find('\n') + 1));
    ASSERT_TRUE(from_base64);
    ASSERT_TRUE(from_key_line);
    EXPECT_EQ(from_base64.value().key, key().key);
    EXPECT_EQ(from_key_line.value().key_id, key().key_id);
}

TEST_F(MinisignTest, RefusesAnAlteredFile) {
    for (bool legacy : {false, true}) {
        std::string signature = m_keys.sign("original", "c", legacy);
        EXPECT_FALSE(verify_minisign("originaL", signature, key())) << legacy;
        EXPECT_FALSE(verify_minisign("", signature, key())) << legacy;
    }
}

TEST_F(MinisignTest, RefusesAnotherKey) {
    MinisignKeys other;
    ASSERT_TRUE(other.ok());
    std::string signature = other.sign("data");
    auto result = verify_minisign("data", signature, key());
    ASSERT_FALSE(result);
    // The message shows that the key ids were compared; the second half of the test gets past that
    // comparison.
    EXPECT_EQ(result.error().message, "signature was made with another key");

    // Same key id, different key: the Ed25519 check itself must fail.
    MinisignPublicKey forged = parse_minisign_public_key(other.public_key()).value();
    forged.key_id = key().key_id;
    EXPECT_FALSE(verify_minisign("data", m_keys.sign("data"), forged));
}

TEST_F(MinisignTest, RefusesAnAlteredTrustedComment) {
    std::string signature = m_keys.sign("data", "version 2.5.0");
    // The signature over the data is left intact, so only the check of the comment's own signature
    // can refuse this.
    std::string altered = replace_line(signature, 2, "trusted comment: version 9.9.9");
    auto result = verify_minisign("data", altered, key());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "trusted comment signature does not match");
    EXPECT_FALSE(verify_trusted_comment(altered, key()));
    MinisignKeys other;
    ASSERT_TRUE(other.ok());
    // The comment text is the expected one, but another key signed it.
    EXPECT_FALSE(verify_trusted_comment(other.sign("data", "version 2.5.0"), key()));
}

TEST_F(MinisignTest, RefusesMalformedInput) {
    std::string signature = m_keys.sign("data");
    const std::string damaged[] = {
        "",
        "garbage",
        replace_line(signature, 1, "AAAA"),
        replace_line(signature, 3, "not base64!"),
        replace_line(signature, 2, "no trusted comment prefix"),
        signature.substr(0, signature.find("trusted comment")),
    };
    for (const std::string& text : damaged)
        EXPECT_FALSE(verify_minisign("data", text, key())) << text;
    EXPECT_FALSE(parse_minisign_public_key(""));
    // AAAA is valid base64 but decodes to three bytes, too few for a key.
    EXPECT_FALSE(parse_minisign_public_key("untrusted comment: x\nAAAA\n"));
}

}  // namespace
}  // namespace vespane::desktop
