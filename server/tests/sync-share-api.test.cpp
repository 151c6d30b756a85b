// Sync copies and share links over HTTP against the real service, including isolation.
#include <regex>

#include "api-helpers.h"

namespace vespane::server::testing {

namespace {
// Matches times such as 2025-01-05T08:30:00.123Z: UTC, with exactly three digits of milliseconds.
const std::regex kIsoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
}

class SyncShareApi : public ::testing::Test {
protected:
    // Runs before each test, which gets a new server and so an empty store with Anna as its one
    // account.
    void SetUp() override { register_user(anna, "anna@example.org"); }
    ServerProcess server;
    // Must follow `server`, whose port it needs when it is constructed.
    Browser anna{server};
};

TEST_F(SyncShareApi, DownloadReturnsTheLastUploadInItsForm) {
    expect_error(anna.get("/api/sync/download"), 404);

    auto up = anna.post_json("/api/sync/upload", {{"encryptedData", "aXY=:dGFn:Y3Q="}});
    ASSERT_EQ(up->status, 200) << up->body;
    auto down = json_of(anna.get("/api/sync/download"));
    EXPECT_EQ(down["e2e"], true);
    EXPECT_EQ(down["encryptedData"], "aXY=:dGFn:Y3Q=");
    EXPECT_TRUE(std::regex_match(down["updatedAt"].get<std::string>(), kIsoTime)) << down.dump();
    // The download reports when the copy was stored, not when it was fetched.
    EXPECT_EQ(down["updatedAt"], json_of(up)["updatedAt"]);

    // One observation, an explicitly empty list and an explicit null. The last two must come back
    // as they were sent rather than being dropped or swapped for one another.
    nlohmann::json plain = {{"observations", {{{"date", "2025-01-05"}, {"bleeding", "H"}}}},
                            {"cycles", nlohmann::json::array()},
                            {"settings", nullptr}};
    ASSERT_EQ(anna.post_json("/api/sync/upload", plain)->status, 200);
    down = json_of(anna.get("/api/sync/download"));
    EXPECT_FALSE(down.contains("e2e")) << "a plain upload replaces the encrypted one";
    EXPECT_FALSE(down.contains("encryptedData"));
    EXPECT_EQ(down["observations"], plain["observations"]);
    EXPECT_EQ(down["cycles"], plain["cycles"]);
    EXPECT_TRUE(down.contains("settings") && down["settings"].is_null());
    EXPECT_TRUE(down.contains("updatedAt"));
}

TEST_F(SyncShareApi, UploadRefusesBadBodiesAndStrangers) {
    // A missing and an empty encryptedData get the same message, while a wrong type is reported
    // with the name of the field.
    struct Case {
        const char* body;
        const char* error;
    } cases[] = {
        {"{}", "Nothing to upload: send encryptedData or observations"},
        {R"({"encryptedData":""})", "Nothing to upload: send encryptedData or observations"},
        {R"({"encryptedData":5})", "Invalid request: encryptedData must be text"},
        {R"({"observations":"x","cycles":[]})", "Invalid request: observations must be a list"},
        {"not json", "Invalid request: the body is not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        expect_error(anna.post("/api/sync/upload", c.body), 400, c.error);
    }
    // Still no copy after five refusals, so a refused body leaves nothing behind.
    expect_error(anna.get("/api/sync/download"), 404, "No data on the server yet");
    Browser stranger(server);
    expect_error(stranger.post_json("/api/sync/upload", {{"encryptedData", "a:b:c"}}), 401);
    expect_error(stranger.get("/api/sync/download"), 401);
}

TEST_F(SyncShareApi, ShareLinkLifecycle) {
    auto status = json_of(anna.get("/api/share/status"));
    // Compares the whole object: without a link, the answer carries neither a url nor an
    // expiresAt.
    EXPECT_EQ(status, nlohmann::json({{"active", false}}));

    auto generated = json_of(anna.post("/api/share/generate", ""));
    std::string url = generated["url"];
    // The token is 43 letters, digits, "_" or "-", none of which needs escaping in a path.
    EXPECT_TRUE(
        std::regex_match(url, std::regex(R"(http://vespane\.test/shared/[A-Za-z0-9_-]{43})")))
        << url;
    // The status gives the full link again, so the owner can look it up later without generating a
    // new one.
    status = json_of(anna.get("/api/share/status"));
    EXPECT_EQ(status["active"], true);
    EXPECT_EQ(status["url"], url);
    EXPECT_TRUE(std::regex_match(status["expiresAt"].get<std::string>(), kIsoTime));

    // Has no session: whoever holds the link can open it.
    Browser practitioner(server);
    std::string path = "/api/share/view/" + last_segment(url);
    auto empty = practitioner.get(path);
    ASSERT_EQ(empty->status, 200) << "a link without share data yet still opens";
    EXPECT_FALSE(json_of(empty).contains("shareData"));

    // The second upload replaces the encrypted copy but says nothing about the share copy, which
    // must therefore stay.
    anna.post_json("/api/sync/upload", {{"encryptedData", "a:b:c"}, {"shareData", "share:v1:x"}});
    anna.post_json("/api/sync/upload", {{"encryptedData", "a:b:d"}});
    auto view = json_of(practitioner.get(path));
    EXPECT_EQ(view["shareData"], "share:v1:x")
        << "an upload without shareData keeps the share copy";
    EXPECT_TRUE(std::regex_match(view["updatedAt"].get<std::string>(), kIsoTime));

    // An account has one working link at a time. Generating again ends the old one at once, and
    // the share copy, which belongs to the account and not to the link, appears under the new one.
    auto again = json_of(anna.post("/api/share/generate", ""));
    EXPECT_NE(again["url"], url);
    expect_error(practitioner.get(path), 404, "This share link is invalid or has been revoked.");
    std::string new_path = "/api/share/view/" + last_segment(again["url"]);
    EXPECT_EQ(json_of(practitioner.get(new_path))["shareData"], "share:v1:x");

    ASSERT_EQ(anna.del("/api/share/revoke")->status, 200);
    expect_error(practitioner.get(new_path), 404);
    EXPECT_EQ(json_of(anna.get("/api/share/status"))["active"], false);
    EXPECT_EQ(anna.del("/api/share/revoke")->status, 200) << "revoking twice is harmless";
}

TEST_F(SyncShareApi, ShareLinksExpireAfterNinetyDays) {
    auto generated = json_of(anna.post("/api/share/generate", ""));
    std::string path = "/api/share/view/" + last_segment(generated["url"]);
    // 90 days are 7,776,000 seconds, so this lands a minute before the end; the minute leaves room
    // for the time the test itself takes.
    server.shift_clock(90LL * 24 * 3600 - 60);
    Browser practitioner(server);
    EXPECT_EQ(practitioner.get(path)->status, 200);
    // The shift is a total, not added to the one before: the clock now stands 7,776,001 seconds
    // ahead, just past the link's life.
    server.shift_clock(90LL * 24 * 3600 + 1);
    // An expired link is told apart from a revoked or replaced one by its message, though both
    // answer 404.
    expect_error(practitioner.get(path), 404, "This share link has expired.");
    Browser later(server);  // the session of 90 days ago has ended
    later.post_json("/api/auth/login",
                    {{"email", "anna@example.org"}, {"password", "password123"}});
    // An expired link counts as inactive even though nobody revoked it.
    EXPECT_EQ(json_of(later.get("/api/share/status"))["active"], false);
}

TEST_F(SyncShareApi, ViewRefusesMalformedTokens) {
    Browser practitioner(server);
    // An empty token, one that is too short, one made of allowed characters that was not issued,
    // and an encoded quote with an SQL condition. They must look alike from outside: each is a
    // plain 404 and not a server error.
    for (const char* token :
         {"", "x", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "%27%20OR%201%3D1"}) {
        SCOPED_TRACE(token);
        expect_error(practitioner.get(std::string("/api/share/view/") + token), 404);
    }
}

TEST_F(SyncShareApi, ShareEndpointsNeedASession) {
    Browser stranger(server);
    expect_error(stranger.get("/api/share/status"), 401);
    expect_error(stranger.post("/api/share/generate", ""), 401);
    expect_error(stranger.del("/api/share/revoke"), 401);
}

TEST_F(SyncShareApi, TwoAccountsNeverSeeOrChangeEachOthersData) {
    Browser bob(server);
    register_user(bob, "bob@example.org");
    anna.post_json("/api/sync/upload",
                   {{"encryptedData", "anna:data:1"}, {"shareData", "anna:share:1"}});
    auto anna_link = json_of(anna.post("/api/share/generate", ""));

    // Anna has a copy and a link by now, yet Bob must be told that he has neither.
    expect_error(bob.get("/api/sync/download"), 404);
    EXPECT_EQ(json_of(bob.get("/api/share/status"))["active"], false);
    // Succeeds because revoking without a link is allowed; Anna's link, opened further down, has
    // to survive it.
    ASSERT_EQ(bob.del("/api/share/revoke")->status, 200);
    bob.post_json("/api/sync/upload",
                  {{"encryptedData", "bob:data:1"}, {"shareData", "bob:share:1"}});
    bob.put_json("/api/auth/me", {{"firstName", "Bob"}});

    EXPECT_EQ(json_of(anna.get("/api/sync/download"))["encryptedData"], "anna:data:1");
    // "Anna" is the name from registration; Bob's change of name must not reach her account.
    EXPECT_EQ(json_of(anna.get("/api/auth/me"))["firstName"], "Anna");
    Browser practitioner(server);
    auto view = json_of(practitioner.get("/api/share/view/" + last_segment(anna_link["url"])));
    EXPECT_EQ(view["shareData"], "anna:share:1");
    EXPECT_EQ(json_of(bob.get("/api/sync/download"))["encryptedData"], "bob:data:1");
    auto bob_link = json_of(bob.post("/api/share/generate", ""));
    EXPECT_EQ(
        json_of(practitioner.get("/api/share/view/" + last_segment(bob_link["url"])))["shareData"],
        "bob:share:1");
}

TEST_F(SyncShareApi, BodyLimitsAreTwentyFiveMegabytesForUploadsAnd64KilobytesElsewhere) {
    // 2 MB lies between the two limits, so it passes only if uploads have a limit of their own.
    std::string big(2 * 1024 * 1024, 'A');
    auto ok = anna.post_json("/api/sync/upload", {{"encryptedData", big}});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200) << "uploads may exceed the limit of other requests";
    EXPECT_EQ(json_of(anna.get("/api/sync/download"))["encryptedData"].get<std::string>().size(),
              big.size());

    // Announced sizes over the limit are refused before the body is read.
    std::string head =
        "POST /api/sync/upload HTTP/1.1\r\nHost: x\r\nConnection: close\r\nCookie: " +
        anna.cookie() + "\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(25 * 1024 * 1024 + 1) + "\r\n\r\n";
    // The header announces 26,214,401 bytes, one more than 25 MB, and no body follows. A service
    // that waited for the body would not answer, so a 413 shows that the decision rests on the
    // header.
    std::string answer = raw_request(server.port(), head);
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // answer begins.
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_NE(answer.find("{\"error\":\"Request body is too large\"}"), std::string::npos)
        << answer;

    // 71,680 characters, above the 65,536 bytes allowed here.
    auto long_name = anna.put_json("/api/auth/me", {{"firstName", std::string(70 * 1024, 'x')}});
    ASSERT_TRUE(long_name);
    EXPECT_EQ(long_name->status, 413);
    EXPECT_EQ(json_of(anna.get("/api/auth/me"))["firstName"], "Anna")
        << "the service still answers";
}

}  // namespace vespane::server::testing
