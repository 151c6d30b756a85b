// Body decoding by charset, and the reason phrases shown as status texts.
#include "http/text-decoding.h"

#include <gtest/gtest.h>

#include "http/status-text.h"

namespace vespane::desktop {
namespace {

// Checks how a response is turned into text for display: charset_of takes the label from a content
// type, decode_text converts the body to UTF-8 by that label, and status_text gives the phrase for
// a code. Each is called directly with literal input.
TEST(TextDecoding, DecodesByCharsetLabel) {
    struct Case {
        std::string bytes;
        const char* charset;
        std::string expected;
    };
    // An empty or unknown label is read as UTF-8, where bad bytes become U+FFFD, written ef bf bd.
    // A sequence cut off at the end gives one such mark, but a surrogate gives one for each of its
    // three bytes.
    const Case cases[] = {
        {"caf\xc3\xa9", "utf-8", "caf\xc3\xa9"},
        {"caf\xe9", "iso-8859-1", "caf\xc3\xa9"},
        {"caf\xe9", "latin1", "caf\xc3\xa9"},
        {"\x80 \x93x\x94", "windows-1252", "\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d"},
        {"\x80", "iso-8859-1", "\xe2\x82\xac"},  // browsers decode ISO-8859-1 as Windows-1252
        {"\x81", "windows-1252", "\xc2\x81"},
        {"a\xe9", "us-ascii", "a\xc3\xa9"},
        {"caf\xe9", "", "caf\xef\xbf\xbd"},
        {"caf\xe9", "x-unknown", "caf\xef\xbf\xbd"},
        {"\xef\xbb\xbfok", "utf-8", "ok"},
        {"\xef\xbb\xbf\xc3\xa9", "iso-8859-1", "\xc3\xa9"},  // a byte order mark wins
        {"\xed\xa0\x80", "utf-8", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate
        {"\xe2\x82", "utf-8", "\xef\xbf\xbd"},                              // truncated
        {"\xc0\xaf", "utf-8", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
        {"\xf0\x9f\x98\x80", "utf-8", "\xf0\x9f\x98\x80"},
        {"", "utf-8", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode_text(c.bytes, c.charset), c.expected) << c.charset << " " << c.bytes;
}

TEST(TextDecoding, FindsTheCharsetParameter) {
    EXPECT_EQ(charset_of("text/plain; charset=ISO-8859-1"), "iso-8859-1");
    // Parameter names match in any case, and the value comes back in lower case without its
    // quotes.
    EXPECT_EQ(charset_of("text/plain;format=flowed; Charset=\"UTF-8\""), "utf-8");
    EXPECT_EQ(charset_of("application/json"), "");
    // A parameter without a value counts as absent.
    EXPECT_EQ(charset_of("text/plain; charset"), "");
}

TEST(StatusText, UsesTheRegisteredPhraseOrNothing) {
    EXPECT_EQ(status_text(200), "OK");
    EXPECT_EQ(status_text(401), "Unauthorized");
    EXPECT_EQ(status_text(404), "Not Found");
    EXPECT_EQ(status_text(418), "I'm a teapot");
    // Codes without a registered phrase give an empty text, not a made-up one.
    EXPECT_EQ(status_text(499), "");
    EXPECT_EQ(status_text(999), "");
}

}  // namespace
}  // namespace vespane::desktop
