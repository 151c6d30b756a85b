/*
 * Checks how JSON request bodies become request structs or errors. The upload tests give
 * parse_upload a body and look at which form came out: encrypted_data set, or the JSON kept in
 * plain. A table covers acceptance, and separate checks cover the values kept and an error text.
 * The later tests cover the smaller bodies, where a required field that is missing or not a string
 * fails the parse.
 */
#include "http/api/requests.h"

#include <gtest/gtest.h>

namespace vespane::server {

// In refused rows `encrypted` is only a filler, since the loop looks at it after a successful
// parse. The plain rows go wrong at different depths: observations given as an object, a date
// written "5 Jan", brown as text, a list nested inside mucusCharacteristics, a length of "4" in
// quotes, an object as a settings value.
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
        {R"({"observations":[{"date":"2025-01-05"}],"cycles":[],"settings":{"id":1}})", true,
         false},
        {R"({"encryptedData":42})", false, false},
        {R"({"encryptedData":"x","shareData":{}})", false, false},
        {R"({"observations":{},"cycles":[]})", false, false},
        {R"({"observations":[],"cycles":"none"})", false, false},
        {R"({"observations":[],"cycles":[],"settings":[]})", false, false},
        {R"([1,2])", false, false},
        {R"({"observations":[{"notes":"no date"}]})", false, false},
        {R"({"observations":[{"date":"5 Jan"}]})", false, false},
        {R"({"observations":[{"date":"2025-01-05","brown":"yes"}]})", false, false},
        {R"({"observations":[{"date":"2025-01-05","mucusCharacteristics":[["C"]]}]})", false,
         false},
        {R"({"observations":[[]]})", false, false},
        {R"({"observations":[],"cycles":[{"startDate":"2025-01-05","length":"4"}]})", false, false},
        {R"({"observations":[],"settings":{"theme":{"x":1}}})", false, false},
    };
    for (const auto& c : cases) {
        auto parsed = parse_upload(c.body);
        EXPECT_EQ(parsed.ok(), c.ok) << c.body;
        if (parsed.ok()) {
            EXPECT_EQ(parsed.value().encrypted_data.has_value(), c.encrypted) << c.body;
        }
    }
    // Neither text has the colon-separated shape used in the table, yet the body is accepted: the
    // parser hands such strings on without judging their format.
    EXPECT_EQ(parse_upload(R"({"encryptedData":"x","shareData":"s"})").value().share_data, "s");
}

// Unknown fields do not fail an upload, they are dropped: extra, colour, secret and the top-level
// other are in the input and absent from the expected result.
TEST(Requests, PlainUploadKeepsOnlyTheRecordsKnownFields) {
    auto parsed = parse_upload(
        R"({"observations":[{"date":"2025-01-05","bleeding":"H","mucusCharacteristics":["C","K"],
        "isPeakDay":false,"cycleId":3,"extra":{"deep":[1,2]}}],"cycles":[{"startDate":"2025-01-05","peakDay":"2025-01-19",
        "length":28,"colour":"red"}],"settings":{"id":1,"defaultView":"chart","secret":"x"},"other":[1]})");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    // Comparing parsed JSON rather than text keeps key order and line breaks out of the result.
    EXPECT_EQ(parsed.value().plain,
              nlohmann::json::parse(R"({"observations":[{"date":"2025-01-05","bleeding":"H",
        "mucusCharacteristics":["C","K"],"isPeakDay":false,"cycleId":3}],"cycles":[{"startDate":"2025-01-05",
        "peakDay":"2025-01-19","length":28}],"settings":{"id":1,"defaultView":"chart"}})"));
    // The message names the field at fault, so a change of wording in the parser has to be made
    // here too.
    EXPECT_EQ(parse_upload(R"({"observations":[{"date":"2025-01-05","notes":5}]})").error().message,
              "Invalid request: each observation has an invalid notes");
}

TEST(Requests, RequiredTextFieldsOfEachEndpoint) {
    EXPECT_TRUE(parse_register(R"({"firstName":"A","email":"a@b.c","password":"12345678"})").ok());
    EXPECT_FALSE(parse_register(R"({"email":"a@b.c","password":"12345678"})").ok());
    // A number is refused rather than converted to text.
    EXPECT_FALSE(parse_login(R"({"email":"a@b.c","password":12345678})").ok());
    EXPECT_FALSE(parse_login(R"({"email":["a@b.c"],"password":"x"})").ok());
    EXPECT_FALSE(parse_token("{}").ok());
    EXPECT_EQ(parse_reset(R"({"token":"t","password":"p"})").value().password, "p");
    // An explicit null counts as little as a missing field.
    EXPECT_FALSE(parse_name(R"({"firstName":null})").ok());
}

TEST(Requests, FeedbackNameAndEmailAreOptional) {
    auto bare = parse_feedback(R"({"message":"hi"})");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare.value().name, "");
    EXPECT_EQ(bare.value().email, "");
    // Optional means the field may be absent; when present it must still be a string.
    EXPECT_FALSE(parse_feedback(R"({"message":"hi","email":7})").ok());
    EXPECT_FALSE(parse_feedback(R"({"name":"A"})").ok());
}

}  // namespace vespane::server
