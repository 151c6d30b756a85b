// URL parsing and Location resolution, and the service base URL rule built on them.
#include "http/url.h"

#include <gtest/gtest.h>

#include "app/service-url.h"

namespace vespane::desktop {
namespace {

TEST(Url, ParsesTheParts) {
    // Scheme and host come out in lower case, while path and query keep their text. The fragment
    // is dropped, since it is not sent to a server.
    auto url = parse_url("HTTP://Svc.Test:8080/api/x?y=1#frag").value();
    EXPECT_EQ(url.scheme, "http");
    EXPECT_EQ(url.host, "svc.test");
    EXPECT_EQ(url.port, 8080);
    EXPECT_EQ(url.path, "/api/x");
    EXPECT_EQ(url.query, "y=1");
    EXPECT_EQ(url.text(), "http://svc.test:8080/api/x?y=1");
    // An empty path becomes "/", and a port that wasn't given isn't written out.
    EXPECT_EQ(parse_url("https://svc.test").value().text(), "https://svc.test/");
    // The brackets around an IPv6 host stay in the origin; without them the port couldn't be told
    // from the address.
    EXPECT_EQ(parse_url("http://[::1]:9/a").value().origin(), "http://[::1]:9");
}

TEST(Url, RefusesWhatItCannotSend) {
    // In order: an unsupported scheme, no scheme, a user name, port 0, a port above 65535, an
    // empty host, a space in the host and an unclosed bracket.
    for (const char* text :
         {"ftp://svc.test/", "svc.test/api", "http://user@svc.test/", "http://svc.test:0/",
          "http://svc.test:99999/", "http://:80/", "http://sv c.test/", "http://[::1/"})
        EXPECT_FALSE(parse_url(text)) << text;
}

TEST(Url, ResolvesLocationReferences) {
    const Url base = parse_url("http://svc.test/api/auth/login?x=1").value();
    struct Case {
        const char* reference;
        const char* expected;
    };
    // A relative path replaces the base's last segment, so "me" turns /api/auth/login into
    // /api/auth/me, and "../me" also drops "auth". A query alone keeps the path but replaces x=1.
    // Surplus ".." steps stop at the root: /a/../../b gives /b.
    const Case cases[] = {
        {"https://other.test/p", "https://other.test/p"},
        {"//other.test/p?q", "http://other.test/p?q"},
        {"/api/me", "http://svc.test/api/me"},
        {"me", "http://svc.test/api/auth/me"},
        {"../me?z=2#f", "http://svc.test/api/me?z=2"},
        {"./", "http://svc.test/api/auth/"},
        {"?only=query", "http://svc.test/api/auth/login?only=query"},
        {"/a/../../b", "http://svc.test/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_url(base, c.reference).value().text(), c.expected) << c.reference;
}

TEST(ServiceUrl, AcceptsHttpsAnywhereAndHttpOnlyOnThisMachine) {
    struct Case {
        const char* url;
        const char* expected;  // nullptr: refused
    };
    const Case cases[] = {
        {"https://vespane.app/", "https://vespane.app"},
        {"https://vespane.app:8443", "https://vespane.app:8443"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"http://localhost:3000", "http://localhost:3000"},
        {"http://[::1]:3000", "http://[::1]:3000"},
        {"http://vespane.app", nullptr},
        {"http://127.0.0.1.evil.test", nullptr},
        {"http://localhost.evil.test", nullptr},
        {"https://vespane.app/?x=1", nullptr},
        {"not a url", nullptr},
    };
    for (const Case& c : cases) {
        auto result = check_service_url(c.url);
        if (c.expected)
            EXPECT_EQ(result.value(), c.expected) << c.url;
        else
            EXPECT_FALSE(result) << c.url;
    }
}

TEST(ServiceUrl, EnvironmentReplacesTheBuiltInValue) {
    // An unset variable and an empty one both leave the built-in address in use.
    EXPECT_EQ(resolve_service_url("https://vespane.app", nullptr).value(), "https://vespane.app");
    EXPECT_EQ(resolve_service_url("https://vespane.app", "").value(), "https://vespane.app");
    EXPECT_EQ(resolve_service_url("https://vespane.app", "http://127.0.0.1:9").value(),
              "http://127.0.0.1:9");
    // The replacement has to pass the same rule, and a refused one is an error: there is no quiet
    // return to the built-in address.
    EXPECT_FALSE(resolve_service_url("https://vespane.app", "http://example.test"));
}

}  // namespace
}  // namespace vespane::desktop
