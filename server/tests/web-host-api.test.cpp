// The web host: pages, caching, update files, and attempts to read outside the served folders.
#include <fstream>

#include "api-helpers.h"

namespace vespane::server::testing {

class WebHostApi : public ::testing::Test {
protected:
    // The service is already running at this point, so it has to find these files when they are
    // requested. The secret lies beside the web and updates folders, and the link inside the web
    // root leads back to the folder holding it, so `/escape/secret.txt` exists on disk.
    void SetUp() override {
        std::filesystem::create_directories(server.updates_dir() / "linux-x86_64");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the first request.
        std::ofstream(server.updates_dir() / "linux-x86_64" / "latest.json")
            << R"({"version":"2.5.0"})";
        std::ofstream(server.root() / "secret.txt") << "TOP-SECRET";
        std::filesystem::create_directory_symlink(server.root(), server.web_root() / "escape");
    }
    ServerProcess server;
    Browser browser{server};
};

TEST_F(WebHostApi, ServesPagesWithTypesAndCaching) {
    // Three cache rules are covered. Files under /assets/ may be kept for a year (31,536,000
    // seconds) without asking again. Pages, the worker scripts, the manifest and the update
    // information are checked on each use. The icon and the asset links last an hour. The shared
    // page is the same for whatever follows /shared/, even nothing.
    struct Case {
        const char* path;
        const char* title_or_text;
        const char* type;
        const char* cache;
    } cases[] = {
        {"/", "<title>Vespane</title>", "text/html; charset=utf-8", "no-cache"},
        {"/index.html", "<title>Vespane</title>", "text/html; charset=utf-8", "no-cache"},
        {"/shared/AbC_123-xyz", "Shared Chart", "text/html; charset=utf-8", "no-cache"},
        {"/shared/", "Shared Chart", "text/html; charset=utf-8", "no-cache"},
        {"/privacy", "Privacy", "text/html; charset=utf-8", "no-cache"},
        {"/privacy/", "Privacy", "text/html; charset=utf-8", "no-cache"},
        {"/support", "Support", "text/html; charset=utf-8", "no-cache"},
        {"/acknowledgments/", "Acknowledgments", "text/html; charset=utf-8", "no-cache"},
        {"/sw.js", "install", "text/javascript; charset=utf-8", "no-cache"},
        {"/registerSW.js", "register", "text/javascript; charset=utf-8", "no-cache"},
        {"/assets/index-abc123.js", "app", "text/javascript; charset=utf-8",
         "public, max-age=31536000, immutable"},
        {"/assets/style-abc123.css", "body", "text/css; charset=utf-8",
         "public, max-age=31536000, immutable"},
        {"/manifest.webmanifest", "{}", "application/manifest+json", "no-cache"},
        {"/.well-known/assetlinks.json", "[]", "application/json", "public, max-age=3600"},
        {"/favicon.svg", "<svg", "image/svg+xml", "public, max-age=3600"},
        {"/updates/linux-x86_64/latest.json", "2.5.0", "application/json", "no-cache"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto res = browser.get(c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_NE(res->body.find(c.title_or_text), std::string::npos) << res->body;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(res->get_header_value("Cache-Control"), c.cache);
    }
}

TEST_F(WebHostApi, UnknownPathsAnswer404) {
    // Covers a platform without an update folder and the updates folder itself, which must not be
    // listed.
    for (const char* path :
         {"/nope.html", "/assets/missing.js", "/updates/windows-x86_64/latest.json", "/updates/"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(browser.get(path)->status, 404);
    }
    expect_error(browser.get("/api/nothing-here"), 404, "Not found");
    expect_error(browser.post("/api/auth/nothing", "{}"), 404);
}

TEST_F(WebHostApi, LargeUpdateFilesAreStreamedWhole) {
    std::string installer(6 * 1024 * 1024, '\0');
    // The bytes follow a pattern that repeats every 251: the first are 0, 138 and 25. As 251 is an
    // odd prime, blocks of a power of two never line up with it, so a lost, repeated or swapped
    // block changes the content.
    for (size_t i = 0; i < installer.size(); ++i) installer[i] = static_cast<char>(i * 7919 % 251);
    std::ofstream(server.updates_dir() / "linux-x86_64" / "vespane-2.5.0.AppImage",
                  std::ios::binary)
        << installer;
    auto res = browser.get("/updates/linux-x86_64/vespane-2.5.0.AppImage");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/octet-stream");
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary data.
    EXPECT_TRUE(res->body == installer);
}

TEST_F(WebHostApi, NoPathReachesAFileOutsideTheServedFolders) {
    // Parent steps written plainly, with encoded dots (%2e), slashes (%2f) and backslashes (%5c),
    // after a real prefix, behind a double slash or a NUL, and through the symbolic link. One aims
    // at the service's own database instead of the secret.
    const char* attacks[] = {
        "/../secret.txt",
        "/..%2fsecret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/assets/../../secret.txt",
        "/assets/%2e%2e/%2e%2e/secret.txt",
        "/..%5csecret.txt",
        "/escape/secret.txt",
        "/updates/../secret.txt",
        "/updates/..%2f..%2fsecret.txt",
        "/updates/%2e%2e/data/vespane.sqlite3",
        "/shared/../../secret.txt",
        "//secret.txt",
        "/%00/../secret.txt",
        "/privacy/..%2f..%2f..%2fsecret.txt",
    };
    for (const char* path : attacks) {
        SCOPED_TRACE(path);
        // Sent raw, because an HTTP client may tidy up or re-encode the path before it leaves.
        std::string answer =
            raw_request(server.port(), std::string("GET ") + path +
                                           " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        // The status is left open, since a path may lead to a page or to an error; what counts is
        // that no content from outside shows up.
        EXPECT_EQ(answer.find("TOP-SECRET"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("SQLite format"), std::string::npos);
        // Without this, an empty answer would pass the two checks above.
        EXPECT_NE(answer.rfind("HTTP/1.1 ", 0), std::string::npos) << "the service answered";
    }
}

TEST_F(WebHostApi, HeadAnswersWithoutBody) {
    // The raw answer shows every byte sent, so a body following the headers would be seen.
    std::string answer = raw_request(
        server.port(), "HEAD /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_EQ(answer.find("<title>"), std::string::npos);
}

TEST_F(WebHostApi, LogHasOneLinePerRequestWithoutTokensQueriesOrSecrets) {
    auto registered = register_user(browser, "anna@example.org");
    std::string cookie = browser.cookie();
    auto link = json_of(browser.post("/api/share/generate", ""));
    std::string token = last_segment(link["url"]);
    browser.get("/api/share/view/" + token);
    browser.get("/shared/" + token + "?utm=secret-query");
    browser.post_json("/api/auth/login",
                      {{"email", "anna@example.org"}, {"password", "password123"}});

    // The login is the last request sent, so its line is the one to wait for.
    std::string log = server.wait_for_log("POST /api/auth/login ");
    EXPECT_EQ(log.find(token), std::string::npos);
    // Looks for the cookie's value alone: of "vespane_session=abc" only "abc" is searched.
    EXPECT_EQ(log.find(cookie.substr(cookie.find('=') + 1)), std::string::npos);
    EXPECT_EQ(log.find("password123"), std::string::npos);
    EXPECT_EQ(log.find("secret-query"), std::string::npos);
    EXPECT_NE(log.find("POST /api/auth/register 201 "), std::string::npos) << log;
    // The log puts `:token` in place of the token, on the API route and on the page alike, and
    // drops the query.
    EXPECT_NE(log.find("GET /api/share/view/:token 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("GET /shared/:token 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("POST /api/auth/login 200 "), std::string::npos) << log;
}

TEST_F(WebHostApi, ChunkedBodiesOverTheLimitAreRefused) {
    std::string chunk(70 * 1024, 'x');
    char size[16];
    // A chunk's size is written in hexadecimal: 71,680 bytes become "11800".
    std::snprintf(size, sizeof size, "%zx", chunk.size());
    // One chunk and the closing empty one. There is no Content-Length, so the limit has to be
    // applied while the body is being read.
    std::string request =
        "POST /api/feedback HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
        "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
        std::string(size) + "\r\n" + chunk + "\r\n0\r\n\r\n";
    std::string answer = raw_request(server.port(), request);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
}

}  // namespace vespane::server::testing
