/*
 * Checks read_flat_text_object from both sides: bodies it accepts are parsed again with
 * nlohmann::json and compared member by member, and the others must give nullopt. The second list
 * mixes malformed JSON with valid JSON of other shapes, because the reader answers both alike.
 */
#include "http/api/flat-json-object.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vespane::server {

// Whatever the fast reader accepts, the full parser reads to the same members.
TEST(FlatJsonObject, AcceptsObjectsOfPlainTextAsTheFullParserReadsThem) {
    for (const char* body : {
             R"({})",
             R"({"encryptedData":"aGVsbG8=:d29ybGQ="})",
             " \t\r\n{ \"a\" : \"x y\" ,\n\"b\":\"\" } \n",
             R"x({"encryptedData":"QUJD","shareData":"REVG","extra":"~!@#$%^&*()"})x",
         }) {
        auto members = read_flat_text_object(body);
        // Ends the test on nullopt, because the lines below dereference members.
        ASSERT_TRUE(members) << body;
        auto parsed = nlohmann::json::parse(body);
        // Equal sizes plus the lookup of each key below mean that neither reader has a member the
        // other lacks.
        ASSERT_EQ(members->size(), parsed.size()) << body;
        for (const auto& [key, value] : *members)
            EXPECT_EQ(parsed.at(std::string(key)), value) << body;
    }
}

// Every other body goes to the full parser: it may be valid JSON of another shape, or invalid.
TEST(FlatJsonObject, LeavesEveryOtherBodyToTheFullParser) {
    // Some bodies are refused late: the one with trailing text yields a whole member first.
    for (const char* body : {
             "",
             "{",
             "}",
             "[]",
             R"("text")",
             R"({"a":"x"} trailing)",
             R"({"a":"x",})",
             R"({,"a":"x"})",
             R"({"a" "x"})",
             R"({"a":"x""b":"y"})",
             R"({"a":"x")",
             R"({"a":1})",
             R"({"a":null})",
             R"({"a":["x"]})",
             R"({"a":{"b":"c"}})",
             R"({"a":true})",
             R"({"a":"say \"hi\""})",
             R"({"a":"back\\slash"})",
             R"({"a":"\u0041"})",
             "{\"a\":\"tab\there\"}",
             "{\"a\":\"line\nbreak\"}",
             "{\"a\":\"caf\xc3\xa9\"}",
             "{\"a\":\"\xff\"}",
             R"({"a":"x","a":"y"})",
             R"({'a':'x'})",
         }) {
        EXPECT_FALSE(read_flat_text_object(body)) << body;
    }
}

}  // namespace vespane::server
