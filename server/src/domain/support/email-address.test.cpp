/*
 * Pins down the address key, the plausibility check, the character count and the single-line rule
 * by example. Most cases sit in tables, and each failure prints the text that caused it.
 */
#include "domain/support/email-address.h"

#include <gtest/gtest.h>

namespace vespane::server {

TEST(EmailAddress, KeyIsTrimmedAndLowerCase) {
    EXPECT_EQ(email_key("  Anna.Smith@Example.ORG \t"), "anna.smith@example.org");
    // The capital Ä keeps its case while the ASCII letters after it are lowered.
    EXPECT_EQ(email_key("ÄNNA@example.org"), "Änna@example.org");  // only ASCII is folded
}

TEST(EmailAddress, PlausibilityCheck) {
    struct Case {
        const char* address;
        bool plausible;
    } cases[] = {
        {"anna@example.org", true},
        {"a.b+tag@sub.example.co", true},
        {"", false},
        {"anna", false},
        {"@example.org", false},
        {"anna@", false},
        {"anna@localhost", false},
        {"anna@example.", false},
        {"an na@example.org", false},
        {"anna@@example.org", false},
        {"anna@example.org\r\nBcc: x@y.z", false},
        {"Anna <anna@example.org>", false},
        {"x:y@evil.example", false},
        {"group: anna@example.org;", false},
        {"a@[127.0.0.1]", false},
        {"\"a b\"@example.org", false},
        {"anna(comment)@example.org", false},
        {"anna@example.org\xe2\x80\xa8"
         "bcc.example",
         false},
        {"anna\xc2\x85@example.org", false},
        {"zo\xc3\xab@example.org", true},
    };
    // The table pairs refused forms with near neighbours that must pass: the bytes C2 85 are a
    // control character, while C3 AB is the letter ë.
    for (const auto& c : cases) EXPECT_EQ(is_plausible_email(c.address), c.plausible) << c.address;
    // 250 letters and the 12 characters of "@example.org" make 262, over the limit of 254.
    EXPECT_FALSE(is_plausible_email(std::string(250, 'a') + "@example.org"));
}

TEST(EmailAddress, CharactersAreCountedAsCodePoints) {
    EXPECT_EQ(character_count("abc"), 3u);
    // Six bytes, two for the letter and four for the chick, yet two characters.
    EXPECT_EQ(character_count("é🐣"), 2u);
    EXPECT_EQ(trim("  \n x y \t"), "x y");
}

TEST(EmailAddress, SingleLineTextHasNoBreaksOrControls) {
    for (const char* text : {"Anna", "Anna-Lena O'Brien", "Zoë 🐣", "名前"})
        EXPECT_TRUE(is_single_line_text(text)) << text;
    // Some literals are split because a hex escape takes in every hex digit that follows: "\x85B"
    // would be read as one escape.
    for (const char* text : {"Anna\nhttps://evil.example", "A\rB", "A\tB", "A\x7f",
                             "A\xc2\x85"
                             "B",
                             "A\xe2\x80\xa8"
                             "B",
                             "A\xe2\x80\xa9"
                             "B"})
        EXPECT_FALSE(is_single_line_text(text)) << text;
}

}  // namespace vespane::server
