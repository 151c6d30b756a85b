#include "http/transport/request-target.h"

#include <gtest/gtest.h>

#include "http/transport/request-log.h"

namespace vespane::server {

TEST(RequestTarget, PathsAreDecodedWithoutTheQuery) {
    EXPECT_EQ(decoded_path("/a%20b?x=%zz"), "/a b");
    EXPECT_EQ(decoded_path("/%2e%2E/x#frag"), "/../x");
    EXPECT_EQ(decoded_path("/"), "/");
    for (const char* bad : {"", "*", "http://example.org/", "/a%", "/a%2", "/a%zz"}) {
        EXPECT_FALSE(decoded_path(bad).has_value()) << bad;
    }
}

TEST(RequestTarget, LoggedValuesCannotStartALine) {
    EXPECT_EQ(escaped_for_log("/a\r\nGET /admin 200"), "/a\\x0d\\x0aGET\\x20/admin\\x20200");
    EXPECT_EQ(escaped_for_log("/caf\xc3\xa9\\\x1b[31m"), "/caf\\xc3\\xa9\\x5c\\x1b[31m");
    EXPECT_EQ(loggable_path("/shared/abc"), "/shared/:token");
}

}  // namespace vespane::server
