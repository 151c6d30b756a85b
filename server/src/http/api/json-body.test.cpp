#include "http/api/json-body.h"

#include <gtest/gtest.h>

namespace vespane::server {

TEST(JsonBody, OnlyObjectsAreAccepted) {
    for (const char* body :
         {"", "nul", "{", "[]", "\"text\"", "42", "{\"a\":1} trailing", "{'a':1}"}) {
        EXPECT_FALSE(parse_json_object(body).ok()) << body;
    }
    EXPECT_TRUE(parse_json_object("", /*empty_ok=*/true).ok());
    EXPECT_TRUE(parse_json_object(" {\"a\": 1} ").ok());
}

TEST(JsonBody, DeepNestingIsRefusedWhileParsing) {
    auto nested = [](int depth) {
        return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    EXPECT_TRUE(parse_json_object(nested(kMaxJsonDepth)).ok());
    EXPECT_EQ(parse_json_object(nested(kMaxJsonDepth + 1)).error().message,
              "Invalid request: the body is nested too deeply");
    EXPECT_EQ(parse_json_object(nested(50000)).error().message,
              "Invalid request: the body is nested too deeply");
    EXPECT_EQ(parse_json_object("{\"a\":" + std::string(50000, '[')).error().message,
              "Invalid request: the body is nested too deeply")
        << "unclosed nesting is refused as deep, not read to its end";
}

TEST(JsonBody, FieldTypesAreChecked) {
    auto object = nlohmann::json::parse(R"({"s":"x","n":1,"z":null,"o":{}})");
    EXPECT_EQ(text_field(object, "s").value(), "x");
    EXPECT_EQ(text_field(object, "n").error().message, "Invalid request: n must be text");
    EXPECT_EQ(text_field(object, "missing").error().message,
              "Invalid request: missing is required");
    EXPECT_FALSE(text_field(object, "z").ok());
    EXPECT_FALSE(optional_text_field(object, "z").value().has_value());
    EXPECT_FALSE(optional_text_field(object, "missing").value().has_value());
    EXPECT_FALSE(optional_text_field(object, "o").ok());
}

}  // namespace vespane::server
