// cookies.json: the line format, round trips, damaged files and the atomic owner-only write.
#include "cookies/cookies-file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "temp-folder.h"

namespace vespane::desktop {
namespace {

using testing_support::TempFolder;

// Writes a jar's cookies as lines of JSON, reads them back, and checks that the result is either
// the full set or nothing. cookie_from_line judges one line, cookies_from_text a whole text, and
// read_cookies_file adds the size check for a file on disk; CookieJar::load then applies the jar's
// own limits and expiry. Tests of refused input also read a good line, so that an empty result can
// be put down to the bad one. Tests that touch the disk work in a TempFolder of their own.
Url url(const char* text) { return parse_url(text).value(); }

// Binary mode keeps the bytes as they are, for exact comparison. A file that cannot be opened
// gives an empty text, the same as an empty file.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any earlier contents. The stream is a temporary that closes at the end of the
// statement, so the text is on disk before the next call reads it.
void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

constexpr UnixTime kNow = 1'800'000'000;  // 2027-01-15T08:00:00Z

TEST(CookiesFile, WritesOneLinePerPersistentCookieInTheFileFormat) {
    CookieJar jar;
    jar.store(url("https://svc.test/api/auth/login"),
              "sid=abc; Path=/; Max-Age=2592000; HttpOnly; Secure; SameSite=Strict", kNow);
    jar.store(url("https://svc.test/api/auth/login"),
              "pref=1; Domain=svc.test; Expires=Fri, 01 Jan 2100 00:00:00 GMT", kNow);
    // Has neither Max-Age nor Expires, so it ends with the session and must not appear in the text
    // below.
    jar.store(url("https://svc.test/api/auth/login"), "session=only", kNow);
    // The expiry is written as a point in time: 2592000 seconds are 30 days, which leads from 15
    // January to 14 February 2027. The flag beside the path tells whether a Path attribute gave
    // it; the second cookie has none and takes /api/auth from the request URL.
    EXPECT_EQ(
        cookies_to_text(jar.persistent_cookies(kNow)),
        R"({"raw_cookie":"sid=abc; HttpOnly; SameSite=Strict; Secure; Path=/; Max-Age=2592000","path":["/",true],"domain":{"HostOnly":"svc.test"},"expires":{"AtUtc":"2027-02-14T08:00:00Z"}})"
        "\n"
        R"({"raw_cookie":"pref=1; Domain=svc.test; Expires=Fri, 01 Jan 2100 00:00:00 GMT","path":["/api/auth",false],"domain":{"Suffix":"svc.test"},"expires":{"AtUtc":"2100-01-01T00:00:00Z"}})"
        "\n");
}

TEST(CookiesFile, RoundTripKeepsMatchingAndRawForm) {
    TempFolder folder;
    auto file = folder.path() / "cookies.json";
    CookieJar jar;
    jar.store(url("https://svc.test/api/x"), "sid=abc; Path=/api; Max-Age=600; Secure; HttpOnly");
    jar.store(url("https://svc.test/api/x"), "wide=1; Domain=svc.test; Max-Age=600");
    // A session cookie, there to show that it does not survive the round trip.
    jar.store(url("https://svc.test/api/x"), "gone=1");
    ASSERT_TRUE(write_cookies_file(file, jar.persistent_cookies()));

    CookieJar restored;
    restored.load(read_cookies_file(file));
    // Both paths are /api, the second by default, so the order of the lines decides the order in
    // the header.
    EXPECT_EQ(restored.cookie_header(url("https://svc.test/api/y")), "sid=abc; wide=1");
    // The Secure flag has no key of its own and has to come back from the raw cookie text.
    EXPECT_EQ(restored.cookie_header(url("http://svc.test/api/y")), "wide=1");
    EXPECT_EQ(restored.cookie_header(url("https://sub.svc.test/api/y")), "wide=1");
    // Writing the restored jar must give the same bytes, so Max-Age=600 stays in the raw form as
    // received and is not reduced by the time that has passed.
    EXPECT_EQ(read_text(file), cookies_to_text(restored.persistent_cookies()));
}

TEST(CookiesFile, ReadingTakesPathDomainAndExpiryFromTheirOwnKeys) {
    // The raw text contradicts the other keys on purpose: a wrong source for path, domain or
    // expiry shows up in the checks below.
    auto cookie = cookie_from_line(
        R"({"raw_cookie":"a=b; Path=/ignored; Domain=ignored.test; Max-Age=1","path":["/api",false],"domain":{"HostOnly":"svc.test"},"expires":{"AtUtc":"2100-01-01T00:00:00.5+01:00"}})");
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->path, "/api");
    EXPECT_FALSE(cookie->path_from_attribute);
    EXPECT_EQ(cookie->domain_kind, CookieDomainKind::HostOnly);
    EXPECT_EQ(cookie->domain, "svc.test");
    // Midnight at +01:00 is 23:00 UTC on the day before, and the half second is dropped.
    EXPECT_EQ(cookie->expires, *make_unix_time(2099, 12, 31, 23, 0, 0));
}

TEST(CookiesFile, DomainsThatNeverMatchAreAcceptedButNotSent) {
    // These two domains are plain strings instead of objects. The lines end in a carriage return
    // and line feed, and the last has no line end; both forms are read.
    std::string text =
        R"({"raw_cookie":"a=1","path":["/",false],"domain":"NotPresent","expires":{"AtUtc":"2100-01-01T00:00:00Z"}})"
        "\r\n"
        R"({"raw_cookie":"b=2","path":["/",false],"domain":"Empty","expires":"SessionEnd"})";
    auto cookies = cookies_from_text(text);
    ASSERT_EQ(cookies.size(), 2u);
    CookieJar jar;
    jar.load(cookies);
    EXPECT_EQ(jar.cookie_header(url("http://svc.test/")), "");
}

TEST(CookiesFile, OneDamagedLineDiscardsTheWholeFile) {
    const std::string good =
        R"({"raw_cookie":"a=1","path":["/",true],"domain":{"HostOnly":"svc.test"},"expires":{"AtUtc":"2100-01-01T00:00:00Z"}})";
    // In order: no JSON, a blank line between others, a raw cookie without an equals sign, a path
    // without its flag, an unknown domain kind, a date that does not parse, a missing expiry, a
    // byte that is not UTF-8, and JSON that is not an object.
    const std::string damaged[] = {
        "{not json}",
        "",
        R"({"raw_cookie":"novalue","path":["/",true],"domain":{"HostOnly":"h"},"expires":"SessionEnd"})",
        R"({"raw_cookie":"a=1","path":["/"],"domain":{"HostOnly":"h"},"expires":"SessionEnd"})",
        R"({"raw_cookie":"a=1","path":["/",true],"domain":{"Elsewhere":"h"},"expires":"SessionEnd"})",
        R"({"raw_cookie":"a=1","path":["/",true],"domain":{"HostOnly":"h"},"expires":{"AtUtc":"tomorrow"}})",
        R"({"raw_cookie":"a=1","path":["/",true],"domain":{"HostOnly":"h"}})",
        "{\"raw_cookie\":\"a=\xff\",\"path\":[\"/"
        "\",true],\"domain\":\"Empty\",\"expires\":\"SessionEnd\"}",
        "[1,2]",
    };
    // The good line alone passes, even twice: reading does not merge duplicates, and a line end
    // after the last line does not count as a blank line.
    ASSERT_EQ(cookies_from_text(good + "\n" + good + "\n").size(), 2u);
    for (const std::string& line : damaged)
        EXPECT_TRUE(cookies_from_text(good + "\n" + line + "\n" + good).empty()) << line;
    // An empty text gives the same result as a damaged one, so callers cannot tell the two apart
    // by the list.
    EXPECT_TRUE(cookies_from_text("").empty());
}

// A file someone else wrote: each of these lines discards the whole file.
TEST(CookiesFile, HostileLinesDiscardTheWholeFile) {
    const std::string good =
        R"({"raw_cookie":"a=1","path":["/",true],"domain":{"HostOnly":"svc.test"},"expires":{"AtUtc":"2100-01-01T00:00:00Z"}})";
    // The parts are pasted in without escaping. A backslash sequence in a raw string literal
    // therefore reaches the parser as a JSON escape and becomes a control character only when
    // decoded.
    auto line = [](const std::string& raw, const std::string& path, const std::string& domain) {
        return R"({"raw_cookie":")" + raw + R"(","path":[")" + path + R"(",true],"domain":)" +
               domain + R"(,"expires":{"AtUtc":"2100-01-01T00:00:00Z"}})";
    };
    const std::string host = R"({"HostOnly":"svc.test"})";
    // The control characters are not visible in the bytes of the file, so they have to be refused
    // after decoding. The nested row is the good line with its closing brace removed and one more
    // key added.
    const std::pair<const char*, std::string> hostile[] = {
        {"a header injected through the value", line(R"(sid=abc\r\nX-Injected: 1)", "/", host)},
        {"a bare line feed", line(R"(sid=abc\nX: 1; Path=/)", "/", host)},
        {"a NUL", line(R"(sid=a\u0000b)", "/", host)},
        {"a control character in the path", line("sid=abc", R"(/\r\n)", host)},
        {"a control character in the domain", line("sid=abc", "/", R"({"HostOnly":"svc\r.test"})")},
        {"a top-level domain", line("sid=abc", "/", R"({"Suffix":"com"})")},
        {"a public suffix", line("sid=abc", "/", R"({"Suffix":"co.uk"})")},
        {"a private public suffix", line("sid=abc", "/", R"({"Suffix":"github.io"})")},
        {"deep nesting", good.substr(0, good.size() - 1) + R"(,"x":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}"},
    };
    for (const auto& [name, text] : hostile)
        EXPECT_TRUE(cookies_from_text(good + "\n" + text + "\n").empty()) << name;
    // An ordinary domain in the same form is accepted, which shows that the suffix rows fail for
    // their domain and not for the way the line is built.
    const std::string own_domain = line("sid=abc", "/", R"({"Suffix":"svc.test"})");
    EXPECT_EQ(cookies_from_text(good + "\n" + own_domain).size(), 2u);
}

// The jar never holds more than the limits allow, so it never writes a file past them: such a
// file was made by someone else and is discarded before it is parsed.
TEST(CookiesFile, FilesPastTheJarsLimitsAreDamaged) {
    auto line = [](size_t i, const std::string& host) {
        return R"({"raw_cookie":"c)" + std::to_string(i) + R"(=1","path":["/",true],)" +
               R"("domain":{"HostOnly":")" + host +
               R"("},"expires":{"AtUtc":"2100-01-01T00:00:00Z"}})" + "\n";
    };
    std::string most, one_domain;
    // The same number of cookies twice: once spread so that no host exceeds its limit, once all
    // under one host.
    for (size_t i = 0; i < kMaxCookies; ++i) {
        most += line(i, "h" + std::to_string(i / kMaxCookiesPerDomain) + ".svc.test");
        one_domain += line(i, "svc.test");
    }
    EXPECT_EQ(cookies_from_text(most).size(), kMaxCookies);
    // One line more than the total limit discards everything instead of cutting the list short.
    EXPECT_TRUE(cookies_from_text(most + line(kMaxCookies, "x.svc.test")).empty());

    CookieJar jar;
    // The text keeps within the total limit and is read in full; load then drops the earlier lines
    // until the one domain fits.
    jar.load(cookies_from_text(one_domain));
    auto kept = jar.all();
    ASSERT_EQ(kept.size(), kMaxCookiesPerDomain) << "the newest of one domain are kept";
    EXPECT_EQ(kept.front().name, "c" + std::to_string(kMaxCookies - kMaxCookiesPerDomain));

    // Lines each of which the jar could hold, but together past the file's ceiling.
    Cookie quoted;
    quoted.value = std::string(4000, '"');  // written escaped, two bytes each
    quoted.domain = "svc.test";
    quoted.path = "/";
    quoted.expires = kNow;
    std::string big;
    // Adds lines until the text is just past the ceiling, whatever that is.
    for (size_t i = 0; big.size() <= kMaxCookiesFileBytes; ++i) {
        quoted.name = "q" + std::to_string(i);
        big += cookie_to_line(quoted) + "\n";
    }
    // As text the lines are accepted, so the empty result from the file below can only come from
    // its size.
    ASSERT_FALSE(cookies_from_text(big).empty());
    TempFolder folder;
    auto file = folder.path() / "cookies.json";
    write_text(file, big);
    EXPECT_TRUE(read_cookies_file(file).empty());
    write_text(file, most);
    EXPECT_EQ(read_cookies_file(file).size(), kMaxCookies);
}

TEST(CookiesFile, LinesTheJarWouldRefuseAreDamaged) {
    auto line = [](const std::string& raw, const std::string& path, const std::string& domain) {
        return R"({"raw_cookie":")" + raw + R"(","path":[")" + path + R"(",true],"domain":)" +
               domain + R"(,"expires":{"AtUtc":"2100-01-01T00:00:00Z"}})";
    };
    const std::string host = R"({"HostOnly":"svc.test"})";
    // A single byte of name with 4096 bytes of value is one too many. The __Host- rows break the
    // rule through the path and domain keys, not through attributes in the raw text.
    const std::pair<const char*, std::string> refused[] = {
        {"a name and value past 4096 bytes", line("a=" + std::string(4096, 'v'), "/", host)},
        {"__Secure- without Secure", line("__Secure-a=1", "/", host)},
        {"__Host- on a domain", line("__Host-a=1; Secure", "/", R"({"Suffix":"svc.test"})")},
        {"__Host- below /", line("__Host-a=1; Secure", "/api", host)},
    };
    for (const auto& [name, text] : refused) EXPECT_FALSE(cookie_from_line(text)) << name;
    // Counterparts that keep the rules, so the refusals above are not due to the prefix alone.
    EXPECT_TRUE(cookie_from_line(line("__Host-a=1; Secure; Path=/", "/", host)));
    EXPECT_TRUE(cookie_from_line(line("__Secure-a=1; Secure", "/api", R"({"Suffix":"svc.test"})")));
}

TEST(CookiesFile, ExpiredCookiesInTheFileAreNotLoaded) {
    CookieJar jar;
    // An old date is no damage: the line parses, and load leaves the cookie out.
    jar.load(cookies_from_text(
        R"({"raw_cookie":"old=1","path":["/",true],"domain":{"HostOnly":"svc.test"},"expires":{"AtUtc":"2001-01-01T00:00:00Z"}})"));
    EXPECT_TRUE(jar.all().empty());
}

TEST(CookiesFile, WriteReplacesTheFileWithOwnerOnlyModeAndLeavesNoTemporaryFile) {
    TempFolder folder;
    auto file = folder.path() / "cookies.json";
    // Longer than the new contents, so anything left over from it would be seen.
    write_text(file, "old contents that are longer than the new ones\n");
    // Gives the old file a wider mode, to show that the new one does not take it over.
    chmod(file.c_str(), 0644);
    ASSERT_TRUE(write_cookies_file(file, {}));
    // A missing file would read as empty too; the stat call below proves that it exists.
    EXPECT_EQ(read_text(file), "");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The only entry left in the folder is the cookie file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(CookiesFile, WriteIntoAMissingFolderFailsWithoutThrowing) {
    TempFolder folder;
    // The missing folder is not created for the caller; the write reports false.
    EXPECT_FALSE(write_cookies_file(folder.path() / "missing" / "cookies.json", {}));
}

TEST(CookiesFile, MissingFileIsAnEmptyJar) {
    TempFolder folder;
    EXPECT_TRUE(read_cookies_file(folder.path() / "cookies.json").empty());
}

}  // namespace
}  // namespace vespane::desktop
