/*
 * Checks origin_of on a few base URLs, then runs is_forged_write over a table of methods and
 * header values against one fixed own origin. An empty string in the table stands for a header
 * that is not added.
 */
#include "http/api/origin-check.h"

#include <gtest/gtest.h>

namespace vespane::server {

TEST(OriginCheck, OriginOfABaseUrl) {
    EXPECT_EQ(origin_of("https://Vespane.Example.org/app/"), "https://vespane.example.org");
    EXPECT_EQ(origin_of("https://vespane.example.org:443"), "https://vespane.example.org");
    EXPECT_EQ(origin_of("http://127.0.0.1:80"), "http://127.0.0.1");
    EXPECT_EQ(origin_of("http://127.0.0.1:8080"), "http://127.0.0.1:8080");
}

// Either header is enough to mark a write: the row with the matching origin and "same-site" is
// still forged. The GET and HEAD rows carry both foreign marks and pass, because the method is
// looked at first.
TEST(OriginCheck, WritesFromElsewhereAreForged) {
    struct Case {
        const char* method;
        const char* origin;      // empty: no header
        const char* fetch_site;  // empty: no header
        bool forged;
    } cases[] = {
        {"POST", "", "", false},
        {"POST", "https://vespane.example.org", "same-origin", false},
        {"POST", "https://VESPANE.example.org", "", false},
        {"POST", "https://evil.example", "", true},
        {"POST", "null", "", true},
        {"PUT", "https://other.example.org", "", true},
        {"DELETE", "", "cross-site", true},
        {"POST", "", "same-site", true},
        {"POST", "https://vespane.example.org", "same-site", true},
        {"POST", "", "none", false},
        {"GET", "https://evil.example", "cross-site", false},
        {"HEAD", "https://evil.example", "cross-site", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.origin + " " + c.fetch_site);
        Request request;
        request.method = c.method;
        // Added in lower case while is_forged_write asks for "Origin", so the rows forged by
        // Origin alone also need a lookup that ignores case.
        if (*c.origin) request.headers.emplace_back("origin", c.origin);
        if (*c.fetch_site) request.headers.emplace_back("Sec-Fetch-Site", c.fetch_site);
        EXPECT_EQ(is_forged_write(request, "https://vespane.example.org"), c.forged);
    }
}

}  // namespace vespane::server
