/*
 * Exercises parse_json_object and the field readers on bodies built in place: the accepted shape,
 * the nesting limit, the text and escape handling of the depth scan, and the type checks. Exact
 * messages are compared where the reason for a refusal matters, since several refusals look alike
 * otherwise.
 */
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
        // The object is one level and the arrays add depth - 1, so nested(32) just reaches
        // kMaxJsonDepth and nested(33) passes it.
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

TEST(JsonBody, BracketsInsideTextDoNotCountAsNesting) {
    std::string brackets(100, '[');
    // An escaped quote must keep the text open, and an escaped backslash must not hide the quote
    // that closes it.
    for (std::string text : {brackets, "\\\"" + brackets, "\\\\" + std::string(100, '}')}) {
        SCOPED_TRACE(text);
        auto parsed = parse_json_object("{\"a\":\"" + text + "\",\"b\":[{}]}");
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        EXPECT_EQ(parsed.value()["b"].size(), 1u);
    }
    std::string many(200000, ' ');
    // Writes 66,666 copies of "{}," and leaves two spaces; with the final {} the array has 66,667
    // elements, yet the depth never passes 3.
    for (size_t i = 0; i + 3 < many.size(); i += 3) many.replace(i, 3, "{},");
    auto parsed = parse_json_object("{\"a\":[" + many + "{}]}");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_GT(parsed.value()["a"].size(), 60000u);
}

TEST(JsonBody, FieldTypesAreChecked) {
    auto object = nlohmann::json::parse(R"({"s":"x","n":1,"z":null,"o":{}})");
    EXPECT_EQ(text_field(object, "s").value(), "x");
    EXPECT_EQ(text_field(object, "n").error().message, "Invalid request: n must be text");
    EXPECT_EQ(text_field(object, "missing").error().message,
              "Invalid request: missing is required");
    // Null counts as missing: an error for a required field, nothing for an optional one.
    EXPECT_FALSE(text_field(object, "z").ok());
    EXPECT_FALSE(optional_text_field(object, "z").value().has_value());
    EXPECT_FALSE(optional_text_field(object, "missing").value().has_value());
    EXPECT_FALSE(optional_text_field(object, "o").ok());
}

}  // namespace vespane::server
