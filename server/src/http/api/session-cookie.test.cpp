/*
 * Pins down both directions of the session cookie: which token is read from a Cookie header, and
 * the exact Set-Cookie text written for a new or an expired session.
 */
#include "http/api/session-cookie.h"

#include <gtest/gtest.h>

namespace vespane::server {

// The name must match in full, so a longer name on either side finds nothing. A name without '='
// is no cookie, while "vespane_session=" gives an empty token rather than none.
TEST(SessionCookie, FindsOnlyTheSessionCookie) {
    struct Case {
        const char* header;
        std::optional<std::string> token;
    } cases[] = {
        {"vespane_session=abc", "abc"},
        {"theme=dark; vespane_session=abc; other=1", "abc"},
        {"  vespane_session=abc  ", "abc"},
        {"xvespane_session=abc", std::nullopt},
        {"vespane_session_old=abc", std::nullopt},
        {"vespane_session", std::nullopt},
        {"", std::nullopt},
        {"vespane_session=", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(session_token_from(c.header), c.token) << c.header;
}

TEST(SessionCookie, AttributesKeepTheCookieFromScripts) {
    // 2592000 seconds are 30 days of 86400.
    EXPECT_EQ(session_cookie("T", false),
              "vespane_session=T; Path=/; Max-Age=2592000; HttpOnly; SameSite=Strict");
    EXPECT_EQ(session_cookie("T", true),
              "vespane_session=T; Path=/; Max-Age=2592000; HttpOnly; SameSite=Strict; Secure");
    EXPECT_EQ(expired_session_cookie(false),
              "vespane_session=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict");
}

}  // namespace vespane::server
