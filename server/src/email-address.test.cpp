/*
 * Checks how addresses are normalised into keys, which ones count as plausible, and how text is
 * trimmed and counted.
 */
#include "email-address.h"

#include <gtest/gtest.h>

namespace vespane::server {

TEST(EmailAddress, KeyIsTrimmedAndLowerCase) {
    EXPECT_EQ(email_key("  Anna.Smith@Example.ORG \t"), "anna.smith@example.org");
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
    };
    // The case with a line break matters most for mail: a CR LF inside an address could start a
    // header line of its own.
    for (const auto& c : cases) EXPECT_EQ(is_plausible_email(c.address), c.plausible) << c.address;
    // 250 letters and the 12 characters of the domain part make 262, refused for length although
    // the form is right.
    EXPECT_FALSE(is_plausible_email(std::string(250, 'a') + "@example.org"));
}

TEST(EmailAddress, CharactersAreCountedAsCodePoints) {
    EXPECT_EQ(character_count("abc"), 3u);
    // Two code points, though they take six bytes in UTF-8.
    EXPECT_EQ(character_count("é🐣"), 2u);
    EXPECT_EQ(trim("  \n x y \t"), "x y");
}

}  // namespace vespane::server
