// The cookie jar against the http-state parser cases and the behaviours the program relies on.
#include "cookies/cookie-jar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace vespane::desktop {
namespace {

// Feeds Set-Cookie texts to a CookieJar as if a given URL had answered with them, then checks what
// cookie_header sends to a second URL or what all() still holds. Tests that depend on expiry
// mostly pass the time as an argument, so nothing has to wait for a clock. The date tests call the
// parsing and formatting functions directly, without a jar. url() unwraps the parse result at
// once, so it suits only text that parses.
Url url(const char* text) { return parse_url(text).value(); }

// The cases were written in 2011: their "future" dates (2019) must still be ahead.
const UnixTime kSuiteTime = *make_unix_time(2011, 6, 1, 0, 0, 0);

// Runs every case of the http-state suite in one test (one process): a failure names its case.
// Cases the suite's authors disabled are skipped. The OPTIONAL_ cases (an empty Domain
// attribute) run as required: the jar ignores an empty Domain attribute, as browsers do.
TEST(CookieJar, PassesTheHttpStateParserCases) {
    // The path is a macro that the build has to define. A file that cannot be opened fails here
    // instead of leaving the loop with nothing to check.
    std::ifstream in(VESPANE_HTTP_STATE_CASES);
    ASSERT_TRUE(in) << "missing " << VESPANE_HTTP_STATE_CASES;
    size_t run = 0;
    for (const auto& data : nlohmann::json::parse(in)) {
        std::string name = data["test"].get<std::string>();
        if (name.starts_with("DISABLED_")) continue;
        SCOPED_TRACE(name);
        // A new jar for each case, so cookies from one case cannot appear in the header of the
        // next.
        CookieJar jar;
        // The headers are stored in the order listed, all from the same URL and at the same time,
        // so a later header may replace or remove what an earlier one set.
        for (const auto& header : data["received"])
            jar.store(url(data["request"].get<std::string>().c_str()), header.get<std::string>(),
                      kSuiteTime);
        // Joins the expected pairs the way a Cookie header does. A case that sends nothing leaves
        // this empty, so the jar must answer with an empty string.
        std::string expected;
        for (const auto& cookie : data["sent"]) {
            if (!expected.empty()) expected += "; ";
            expected +=
                cookie["name"].get<std::string>() + "=" + cookie["value"].get<std::string>();
        }
        // The location may be another URL than the one that set the cookies, which is how host,
        // path and scheme matching get exercised.
        EXPECT_EQ(jar.cookie_header(url(data["location"].get<std::string>().c_str()), kSuiteTime),
                  expected);
        ++run;
    }
    // A cases file that lost entries would still pass the loop, so the number run is checked too.
    // Disabled cases are not part of it.
    EXPECT_EQ(run, 218u);
}

TEST(CookieDate, ParsesTheRfcAlgorithm) {
    struct Case {
        const char* text;
        std::optional<UnixTime> expected;
    };
    // The weekday is not checked: 1 January 2069 is not a Thursday, yet that text parses. A
    // two-digit year of 69 means 2069 while 94 means 1994. Days that the month lacks, years before
    // 1601, hour 24 and a missing time give no date at all.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", make_unix_time(1994, 11, 6, 8, 49, 37)},
        {"Sunday, 06-Nov-94 08:49:37 GMT", make_unix_time(1994, 11, 6, 8, 49, 37)},
        {"Sun Nov  6 08:49:37 1994", make_unix_time(1994, 11, 6, 8, 49, 37)},
        {"6 nov 2030 1:2:3", make_unix_time(2030, 11, 6, 1, 2, 3)},
        {"Thu, 01 Jan 69 00:00:00 GMT", make_unix_time(2069, 1, 1, 0, 0, 0)},
        {"31 Feb 2020 00:00:00", std::nullopt},
        {"29 Feb 2021 00:00:00", std::nullopt},
        {"01 Jan 1600 00:00:00", std::nullopt},
        {"01 Jan 2020 24:00:00", std::nullopt},
        {"01 Jan 2020", std::nullopt},
        {"not a date", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_cookie_date(c.text), c.expected) << c.text;
}

TEST(CookieDate, FormatsAndParsesTimes) {
    UnixTime time = *make_unix_time(1994, 11, 6, 8, 49, 37);
    EXPECT_EQ(format_http_date(time), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(format_rfc3339(time), "1994-11-06T08:49:37Z");
    EXPECT_EQ(parse_rfc3339("1994-11-06T08:49:37Z"), time);
    // The fraction is dropped, so the result equals the whole second.
    EXPECT_EQ(parse_rfc3339("1994-11-06T08:49:37.123456789Z"), time);
    // The offset is subtracted: 10:49:37 at +02:00 is 08:49:37 in UTC.
    EXPECT_EQ(parse_rfc3339("1994-11-06T10:49:37+02:00"), time);
    // Only the form with a T between date and time is taken; a space gives no value, and neither
    // does month 13 below.
    EXPECT_EQ(parse_rfc3339("1994-11-06 08:49:37"), std::nullopt);
    EXPECT_EQ(parse_rfc3339("1994-13-06T08:49:37Z"), std::nullopt);
}

// The two cookies carry the same kind of attributes in opposite order, so the result cannot come
// from a rule that the last attribute wins. If Expires counted, its 1970 date would drop both at
// once.
TEST(CookieJar, MaxAgeWinsOverExpiresAndExpiresTheCookie) {
    CookieJar jar;
    const UnixTime now = 1'800'000'000;
    jar.store(url("https://svc.test/api/login"),
              "a=1; Max-Age=60; Expires=Thu, 01 Jan 1970 00:00:10 GMT", now);
    jar.store(url("https://svc.test/api/login"),
              "b=2; Expires=Thu, 01 Jan 1970 00:00:10 GMT; Max-Age=120", now);
    // One second before the end of a's 60 seconds both cookies are still sent.
    EXPECT_EQ(jar.cookie_header(url("https://svc.test/api/x"), now + 59), "a=1; b=2");
    // The expiry second itself is already too late: with Max-Age=60 the cookie is sent at now + 59
    // but not at now + 60.
    EXPECT_EQ(jar.cookie_header(url("https://svc.test/api/x"), now + 60), "b=2");
    EXPECT_EQ(jar.cookie_header(url("https://svc.test/api/x"), now + 120), "");
}

TEST(CookieJar, ExpiredOrZeroMaxAgeRemovesTheStoredCookie) {
    CookieJar jar;
    const UnixTime now = 1'800'000'000;
    // Path=/ is given each time because name, domain and path together identify a cookie. Without
    // it the path would default to /api, and the later header would not hit the stored cookie.
    jar.store(url("https://svc.test/api/"), "sid=abc; Path=/; Max-Age=3600", now);
    jar.store(url("https://svc.test/api/"), "sid=; Path=/; Max-Age=0", now);
    EXPECT_EQ(jar.cookie_header(url("https://svc.test/api/x"), now), "");
    jar.store(url("https://svc.test/api/"), "sid=abc; Path=/; Max-Age=3600", now);
    jar.store(url("https://svc.test/api/"), "sid=x; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT",
              now);
    // Looks at the stored cookies rather than a header, so a cookie that is merely withheld would
    // not pass.
    EXPECT_TRUE(jar.all().empty());
}

TEST(CookieJar, SecureCookiesOnlyTravelOverHttps) {
    CookieJar jar;
    jar.store(url("https://svc.test/"), "s=1; Secure");
    // A cookie without Secure that was set over https still goes out over http; only the attribute
    // restricts it.
    jar.store(url("https://svc.test/"), "p=2");
    EXPECT_EQ(jar.cookie_header(url("https://svc.test/api/x")), "s=1; p=2");
    EXPECT_EQ(jar.cookie_header(url("http://svc.test/api/x")), "p=2");
}

TEST(CookieJar, SecureCookiesAreLeftAloneByHttpAnswers) {
    CookieJar jar;
    jar.store(url("http://svc.test/"), "planted=1; Secure; Path=/");
    EXPECT_TRUE(jar.all().empty()) << "a Secure cookie cannot come from http";

    jar.store(url("https://svc.test/"), "sid=good; Secure; Path=/; Max-Age=600");
    // Each answer tries another way around the stored cookie: the same path, a deeper path that
    // would be sent ahead of it, a removal, and a domain cookie of the same name. All have to
    // leave it untouched.
    for (const char* attack : {"sid=evil; Path=/", "sid=evil; Path=/api", "sid=; Path=/; Max-Age=0",
                               "sid=evil; Domain=svc.test; Path=/"})
        jar.store(url("http://svc.test/api/x"), attack);
    // The same attempt from a sibling host, whose Domain attribute reaches svc.test.
    jar.store(url("http://www.svc.test/"), "sid=evil; Domain=svc.test; Path=/");
    // A plain cookie under another name is accepted from http, so the refusals above depend on the
    // name and not on the scheme alone.
    jar.store(url("http://svc.test/"), "other=1; Path=/");
    EXPECT_EQ(jar.cookie_header(url("https://svc.test/api/x")), "sid=good; other=1");

    // Over https the cookie may be replaced, and it keeps its place in front of the other one.
    jar.store(url("https://svc.test/"), "sid=newer; Secure; Path=/; Max-Age=600");
    EXPECT_EQ(jar.cookie_header(url("https://svc.test/")), "sid=newer; other=1");
}

TEST(CookieJar, RefusesControlCharactersAndPublicSuffixDomains) {
    CookieJar jar;
    // The length of 5 keeps the bytes after the NUL. Built from the literal alone, the string
    // would end at a=b, which is a valid cookie.
    const std::string with_controls[] = {"a=b\rX-Injected: 1", "a=b\nc", std::string("a=b\0c", 5),
                                         "a=b; Path=/\x01"};
    for (const std::string& header : with_controls) jar.store(url("https://svc.test/"), header);
    EXPECT_TRUE(jar.all().empty());

    // A null sent_to or not_sent_to means that side is not checked for the row.
    struct Case {
        const char* request;
        const char* set_cookie;
        const char* sent_to;
        const char* not_sent_to;
    };
    // A Domain that is a public suffix would reach unrelated sites, so it must not widen the
    // cookie. In the last row the requesting host is that suffix itself: the cookie is kept, but
    // for this host only.
    const Case cases[] = {
        {"https://www.example.co.uk/", "a=1; Domain=co.uk", nullptr, "https://other.co.uk/"},
        {"https://me.github.io/", "a=1; Domain=github.io", nullptr, "https://you.github.io/"},
        {"https://www.example.co.uk/", "a=1; Domain=example.co.uk", "https://x.example.co.uk/",
         nullptr},
        {"https://co.uk/", "a=1; Domain=co.uk", "https://co.uk/", "https://x.co.uk/"},
    };
    for (const Case& c : cases) {
        CookieJar cookies;
        cookies.store(url(c.request), c.set_cookie);
        if (c.sent_to) {
            EXPECT_EQ(cookies.cookie_header(url(c.sent_to)), "a=1") << c.set_cookie;
        }
        if (c.not_sent_to) {
            EXPECT_EQ(cookies.cookie_header(url(c.not_sent_to)), "") << c.set_cookie;
        }
    }
}

TEST(CookieJar, ReplacementKeepsTheOriginalOrderAndLongerPathsComeFirst) {
    CookieJar jar;
    // The default path here would be /api, so the cookies meant for the whole host name their
    // path.
    const Url at = url("http://svc.test/api/a");
    jar.store(at, "first=1; Path=/");
    jar.store(at, "second=2; Path=/");
    jar.store(at, "deep=3; Path=/api");
    jar.store(at, "first=changed; Path=/");
    // The longer path /api puts deep first although it was stored third. Among equal paths the
    // order of first storing counts, so the changed value of first stays ahead of second.
    EXPECT_EQ(jar.cookie_header(url("http://svc.test/api/b")), "deep=3; first=changed; second=2");
    // Three and not four, since the replacement took over the old entry.
    EXPECT_EQ(jar.all().size(), 3u);
}

TEST(CookieJar, HostOnlyAndDomainCookiesReachTheRightHosts) {
    CookieJar jar;
    jar.store(url("http://svc.test/"), "host=1");
    // The leading dot is dropped and the case ignored, so this is a cookie for svc.test and its
    // subdomains.
    jar.store(url("http://svc.test/"), "dom=2; Domain=.SVC.test");
    // The requesting host does not lie within this domain, so the whole cookie is refused instead
    // of becoming host-only.
    jar.store(url("http://svc.test/"), "other=3; Domain=elsewhere.test");
    EXPECT_EQ(jar.cookie_header(url("http://svc.test/")), "host=1; dom=2");
    EXPECT_EQ(jar.cookie_header(url("http://api.svc.test/")), "dom=2");
    // The host ends in the same letters but not after a dot, so it is no subdomain.
    EXPECT_EQ(jar.cookie_header(url("http://xsvc.test/")), "");
}

TEST(CookieJar, RawFormListsTheReceivedAttributesInFixedOrder) {
    auto cookie = parse_set_cookie(
        "sid=abc; expires=Sun, 06 Nov 2033 08:49:37 GMT; max-age=30; domain=.Svc.Test; "
        "path=/api; secure; samesite=strict; partitioned; httponly",
        0);
    ASSERT_TRUE(cookie);
    // The raw form does not follow the order received. Attribute names and the SameSite value get
    // their usual spelling, the domain loses its dot and capitals, and both Max-Age and Expires
    // are kept even though only one decides the expiry.
    EXPECT_EQ(raw_cookie(*cookie),
              "sid=abc; HttpOnly; SameSite=Strict; Partitioned; Secure; Path=/api; "
              "Domain=svc.test; Max-Age=30; Expires=Sun, 06 Nov 2033 08:49:37 GMT");
}

// RFC 6265bis: a name and value of more than 4096 bytes, or an attribute value of more than
// 1024, would make every later request too large for the service to read.
TEST(CookieJar, IgnoresOversizedCookiesAndAttributes) {
    CookieJar jar;
    const Url at = url("https://svc.test/api/login");
    // Name and value count together: one byte of name plus the limit less one is exactly the limit
    // and is stored. The b cookie on the next line is one byte over and is dropped.
    jar.store(at, "a=" + std::string(kMaxCookieNameValueBytes - 1, 'v'));
    jar.store(at, "b=" + std::string(kMaxCookieNameValueBytes, 'v'));
    jar.store(at, std::string(60000, 'n') + "=1");
    // The slash makes this value one byte longer than allowed. The path then falls back to the
    // default taken from /api/login, which is /api.
    jar.store(at, "c=1; Path=/" + std::string(kMaxCookieAttributeBytes, 'p'));
    // Were this Domain read, it would not cover svc.test and the cookie would be refused. Being
    // too long it is ignored, so the cookie is stored as host-only.
    jar.store(at, "d=1; Domain=" + std::string(kMaxCookieAttributeBytes + 1, 'x') + ".svc.test");
    auto cookies = jar.all();
    ASSERT_EQ(cookies.size(), 3u);
    EXPECT_EQ(cookies[0].name, "a");
    EXPECT_EQ(cookies[1].name, "c");
    EXPECT_EQ(cookies[1].path, "/api") << "the oversized Path is ignored, not the cookie";
    EXPECT_EQ(cookies[2].name, "d");
    EXPECT_EQ(cookies[2].domain_kind, CookieDomainKind::HostOnly);
}

TEST(CookieJar, AppliesTheSecureAndHostNamePrefixRules) {
    struct Case {
        const char* request;
        const char* set_cookie;
        bool stored;
    };
    // Neighbouring rows mostly differ in one condition. The prefixes match in any case. __Host-
    // needs https, Secure, no Domain and a written Path=/: a request to the root gives the same
    // path by default, but that is not enough. __Hostile lacks the hyphen and is an ordinary name.
    const Case cases[] = {
        {"https://svc.test/api/x", "__Secure-a=1; Secure", true},
        {"https://svc.test/api/x", "__Secure-a=1", false},
        {"https://svc.test/api/x", "__secure-a=1", false},
        {"http://svc.test/api/x", "__Secure-a=1; Secure", false},
        {"http://svc.test/api/x", "__Secure-a=1", false},
        {"https://svc.test/api/x", "__Host-a=1; Secure; Path=/", true},
        {"https://svc.test/api/x", "__HOST-a=1; Path=/", false},
        {"https://svc.test/", "__Host-a=1; Secure", false},
        {"https://svc.test/api/x", "__Host-a=1; Secure; Path=/api", false},
        {"https://svc.test/api/x", "__Host-a=1; Secure; Path=/; Domain=svc.test", false},
        {"http://svc.test/api/x", "__Host-a=1; Secure; Path=/", false},
        {"http://svc.test/api/x", "__Host-a=1; Path=/", false},
        {"http://svc.test/api/x", "__Hostile=1", true},
    };
    for (const Case& c : cases) {
        CookieJar jar;
        jar.store(url(c.request), c.set_cookie);
        EXPECT_EQ(jar.all().size(), c.stored ? 1u : 0u) << c.request << " " << c.set_cookie;
    }
}

// Past the per-domain or total count the oldest cookies make room, expired ones first; the
// jar never grows without bound.
TEST(CookieJar, EvictsTheOldestPastTheDomainAndTotalCounts) {
    const UnixTime now = 1'800'000'000;
    CookieJar jar;
    const Url at = url("https://svc.test/");
    jar.store(at, "other=1", now);
    jar.store(url("https://www.svc.test/"), "elsewhere=1", now);
    // Starts at 1 because other=1 already takes one place, so svc.test is now exactly full.
    for (size_t i = 1; i < kMaxCookiesPerDomain; ++i)
        jar.store(at, "c" + std::to_string(i) + "=1", now);
    EXPECT_EQ(jar.all().size(), kMaxCookiesPerDomain + 1);
    jar.store(at, "newest=1", now);
    EXPECT_EQ(jar.all().size(), kMaxCookiesPerDomain + 1);
    std::string sent = jar.cookie_header(at, now);
    EXPECT_FALSE(sent.starts_with("other=1")) << "the oldest of the domain went";
    EXPECT_TRUE(sent.starts_with("c1=1; ")) << sent;
    EXPECT_TRUE(sent.ends_with("; newest=1")) << sent;
    EXPECT_EQ(jar.cookie_header(url("https://www.svc.test/"), now), "elsewhere=1");

    jar.store(at, "c10=1; Max-Age=5", now);  // replaced in place: now expires first
    // By now + 10 the c10 cookie, given five seconds, has run out, so dropping it makes enough
    // room and c1 stays.
    jar.store(at, "later=1", now + 10);
    sent = jar.cookie_header(at, now + 10);
    EXPECT_TRUE(sent.starts_with("c1=1; ")) << "the expired cookie made room, not the oldest";
    EXPECT_EQ(sent.find("c10="), std::string::npos);

    CookieJar full;
    // Each host gets at most the per-domain number, so only the total limit can act. The loop
    // stores one cookie more than fits, and n0, the first, has to go.
    for (size_t i = 0; i <= kMaxCookies; ++i) {
        const std::string host = "h" + std::to_string(i / kMaxCookiesPerDomain) + ".svc.test";
        full.store(url(("https://" + host + "/").c_str()), "n" + std::to_string(i) + "=1", now);
    }
    auto cookies = full.all();
    ASSERT_EQ(cookies.size(), kMaxCookies);
    EXPECT_EQ(cookies.front().name, "n1");
    EXPECT_EQ(cookies.back().name, "n" + std::to_string(kMaxCookies));
}

TEST(CookieJar, HugeMaxAgeIsClampedInsteadOfOverflowing) {
    CookieJar jar;
    // The number has more digits than a 64-bit integer can hold. The cookie must stay, with the
    // latest time the jar allows, rather than wrap into the past and vanish.
    jar.store(url("http://svc.test/"), "a=1; Max-Age=99999999999999999999999");
    ASSERT_EQ(jar.all().size(), 1u);
    EXPECT_EQ(jar.all()[0].expires, kMaxCookieTime);
}

}  // namespace
}  // namespace vespane::desktop
