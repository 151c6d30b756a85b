/*
 * Feeds JSON texts to the request parsers and checks what is accepted and which values come out.
 * Uploads are tried in encrypted and plain form through one table, the account bodies through
 * their required strings, and feedback through its optional ones.
 */
#include "http/requests.h"

#include <gtest/gtest.h>

namespace vespane::server {

// The third column matters only where the second is true. Null is accepted for shareData and
// settings, whereas a value of the wrong kind, such as {} or [], is refused, and so is a body that
// is a list at the top.
TEST(Requests, UploadFormsAndTheirFaults) {
    struct Case {
        const char* body;
        bool ok;
        bool encrypted;
    } cases[] = {
        {R"({"encryptedData":"iv:tag:ct"})", true, true},
        {R"({"encryptedData":"iv:tag:ct","shareData":"a:b:c"})", true, true},
        {R"({"encryptedData":"iv:tag:ct","shareData":null})", true, true},
        {R"({"observations":[],"cycles":[],"settings":null})", true, false},
        {R"({"observations":[{"date":"2025-01-05"}],"cycles":[],"settings":{"id":1}})", true, false},
        {R"({"encryptedData":42})", false, false},
        {R"({"encryptedData":"x","shareData":{}})", false, false},
        {R"({"observations":{},"cycles":[]})", false, false},
        {R"({"observations":[],"cycles":"none"})", false, false},
        {R"({"observations":[],"cycles":[],"settings":[]})", false, false},
        {R"([1,2])", false, false},
    };
    for (const auto& c : cases) {
        auto parsed = parse_upload(c.body);
        EXPECT_EQ(parsed.ok(), c.ok) << c.body;
        // A failed parse has no value to look at, so the form is checked only after success.
        if (parsed.ok()) {
            EXPECT_EQ(parsed.value().encrypted_data.has_value(), c.encrypted) << c.body;
        }
    }
    EXPECT_EQ(parse_upload(R"({"encryptedData":"x","shareData":"s"})").value().share_data, "s");
}

TEST(Requests, RequiredTextFieldsOfEachEndpoint) {
    EXPECT_TRUE(parse_register(R"({"firstName":"A","email":"a@b.c","password":"12345678"})").ok());
    EXPECT_FALSE(parse_register(R"({"email":"a@b.c","password":"12345678"})").ok());
    EXPECT_FALSE(parse_login(R"({"email":"a@b.c","password":12345678})").ok());
    EXPECT_FALSE(parse_login(R"({"email":["a@b.c"],"password":"x"})").ok());
    EXPECT_FALSE(parse_token("{}").ok());
    // A password of one character passes: this parser checks presence and type, not length.
    EXPECT_EQ(parse_reset(R"({"token":"t","password":"p"})").value().password, "p");
    EXPECT_FALSE(parse_name(R"({"firstName":null})").ok());
}

// Left-out fields arrive as empty strings, so callers need no separate test for absence. Message
// has no such fallback, and a number as email is an error.
TEST(Requests, FeedbackNameAndEmailAreOptional) {
    auto bare = parse_feedback(R"({"message":"hi"})");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare.value().name, "");
    EXPECT_EQ(bare.value().email, "");
    EXPECT_FALSE(parse_feedback(R"({"message":"hi","email":7})").ok());
    EXPECT_FALSE(parse_feedback(R"({"name":"A"})").ok());
}

}  // namespace vespane::server
