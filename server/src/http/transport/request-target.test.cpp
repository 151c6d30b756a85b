/*
 * Checks how request targets become paths, which Host values are accepted, and how request text is
 * escaped before it is logged. The first two tests pair accepted inputs with tables of refused
 * ones, and print the failing input.
 */
#include "http/transport/request-target.h"

#include <gtest/gtest.h>

#include "http/transport/request-log.h"

namespace vespane::server {

TEST(RequestTarget, PathsAreDecodedWithoutTheQuery) {
    // The broken "%zz" does no harm here because the query is dropped before any escape is read.
    EXPECT_EQ(decoded_path("/a%20b?x=%zz"), "/a b");
    // Decoding leaves dot segments in place; a caller that maps the path to a file has to deal
    // with them.
    EXPECT_EQ(decoded_path("/%2e%2E/x#frag"), "/../x");
    EXPECT_EQ(decoded_path("/"), "/");
    EXPECT_EQ(decoded_path("http://example.org/api/auth/me?x=1"), "/api/auth/me");
    EXPECT_EQ(decoded_path("HTTPS://[::1]:8080/a%20b"), "/a b");
    EXPECT_EQ(decoded_path("http://example.org"), "/");
    EXPECT_EQ(decoded_path("http://example.org?x"), "/");
    for (const char* bad : {"", "*", "example.org/", "ftp://example.org/", "http://a b/",
                            "http://user@example.org/", "/a%", "/a%2", "/a%zz"}) {
        EXPECT_FALSE(decoded_path(bad).has_value()) << bad;
    }
}

TEST(RequestTarget, HostValuesFollowTheAuthoritySyntax) {
    for (const char* good : {"x", "vespane.test", "vespane.test:8080", "127.0.0.1:1", "[::1]",
                             "[::1]:443", "xn--caf-dma.example"}) {
        EXPECT_TRUE(is_valid_host(good)) << good;
    }
    for (const char* bad : {"", "a b", "user@host", "[::1", "[]", "[::1]x", "host:8o",
                            "host:1234567", ":80", "a/b", "a\tb"}) {
        EXPECT_FALSE(is_valid_host(bad)) << bad;
    }
}

TEST(RequestTarget, LoggedValuesCannotStartALine) {
    // Carriage return, line feed and space become visible escapes, so a path can neither start a
    // new log line nor add a field to its own.
    EXPECT_EQ(escaped_for_log("/a\r\nGET /admin 200"), "/a\\x0d\\x0aGET\\x20/admin\\x20200");
    EXPECT_EQ(escaped_for_log("/caf\xc3\xa9\\\x1b[31m"), "/caf\\xc3\\xa9\\x5c\\x1b[31m");
    EXPECT_EQ(loggable_path("/shared/abc"), "/shared/:token");
}

}  // namespace vespane::server
