// Accounts and sessions over HTTP against the real service.
#include <regex>

#include "api-helpers.h"

namespace vespane::server::testing {

// Drives registration, login, logout, renaming, deletion and session renewal over HTTP, with a
// server of its own for each test. Every Browser acts as a separate client with its own cookie, so
// a second one stands for another device or a stranger. Refusals go through expect_error, which
// checks the status and that the answer carries an error text. Session ages are reached by
// shifting the server's clock instead of waiting.
class AccountsApi : public ::testing::Test {
protected:
    ServerProcess server;
    // Declared after the server it is built from, so it is also destroyed before it.
    Browser browser{server};
};

TEST_F(AccountsApi, RegisterSignsInWithASaltAndAStrictCookie) {
    // Blanks around address and name must be trimmed, while the capitals in the address are kept
    // for display.
    auto res = browser.post_json("/api/auth/register",
                                 account_body("  Anna@Example.org ", "password123", " Anna "));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 201) << res->body;
    auto body = json_of(res);
    EXPECT_TRUE(body["id"].is_number());
    EXPECT_EQ(body["email"], "Anna@Example.org");
    EXPECT_EQ(body["firstName"], "Anna");
    EXPECT_EQ(body["emailVerified"], false);
    // 16 bytes in Base64: 22 characters and two padding signs.
    EXPECT_TRUE(std::regex_match(body["encryptionSalt"].get<std::string>(),
                                 std::regex("[A-Za-z0-9+/]{22}==")));

    std::string cookie = res->get_header_value("Set-Cookie");
    // 43 URL-safe characters carry 32 bytes without padding, and 2592000 seconds are 30 days. The
    // whole header has to match, so a Secure attribute would fail here.
    EXPECT_TRUE(std::regex_match(cookie, std::regex("vespane_session=[A-Za-z0-9_-]{43}; Path=/; "
                                                    "Max-Age=2592000; HttpOnly; SameSite=Strict")))
        << cookie;

    auto me = browser.get("/api/auth/me");
    ASSERT_EQ(me->status, 200);
    auto me_body = json_of(me);
    EXPECT_EQ(me_body["id"], body["id"]);
    EXPECT_EQ(me_body["email"], "Anna@Example.org");
    EXPECT_EQ(me_body["encryptionSalt"], body["encryptionSalt"])
        << "a device that lost its key derives it again with the salt";
    EXPECT_EQ(me->get_header_value("Cache-Control"), "no-store");
}

TEST_F(AccountsApi, RegisterRefusesBadInputWithReadableTexts) {
    // Bodies are kept as raw text so that the table can also hold input that is no JSON at all.
    // The first password has seven characters, one below the minimum.
    struct Case {
        std::string body;
        int status;
        std::string error;
    } cases[] = {
        {account_body("a@example.org", "1234567").dump(), 400,
         "Password must be at least 8 characters"},
        {account_body("not-an-address").dump(), 400, "Please enter a valid email address"},
        {account_body("a@example.org", "password123", "   ").dump(), 400, "Enter your first name"},
        {R"({"email":"a@example.org","password":"password123"})", 400,
         "Invalid request: firstName is required"},
        {R"({"firstName":"A","email":"a@example.org","password":12345678})", 400,
         "Invalid request: password must be text"},
        {"{not json", 400, "Invalid request: the body is not valid JSON"},
        {"[]", 400, "Invalid request: the body must be a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        expect_error(browser.post("/api/auth/register", c.body), c.status, c.error);
    }
    EXPECT_TRUE(browser.cookie().empty()) << "no failed registration signs in";
}

TEST_F(AccountsApi, AnAddressRegistersOnceWhateverItsCase) {
    register_user(browser, "anna@example.org");
    // A fresh client, so the refusal cannot depend on the first one's session. Trimmed and in
    // lower case, the address equals the registered one.
    Browser other(server);
    expect_error(other.post_json("/api/auth/register", account_body(" ANNA@example.ORG")), 409,
                 "An account with this email already exists");
}

TEST_F(AccountsApi, LoginReturnsTheSameSaltAndRefusesWrongCredentialsAlike) {
    auto registered = register_user(browser, "anna@example.org");
    Browser phone(server);
    auto res = phone.post_json("/api/auth/login",
                               {{"email", " ANNA@example.org "}, {"password", "password123"}});
    ASSERT_EQ(res->status, 200) << res->body;
    auto body = json_of(res);
    EXPECT_EQ(body["encryptionSalt"], registered["encryptionSalt"]);
    EXPECT_EQ(body["id"], registered["id"]);
    EXPECT_NE(phone.cookie(), browser.cookie()) << "each login has its own session";

    Browser stranger(server);
    // A wrong password and an unknown address get the same status and text, so the answer does not
    // reveal which addresses have accounts. A missing password is malformed input and gets 400
    // instead.
    expect_error(stranger.post_json("/api/auth/login",
                                    {{"email", "anna@example.org"}, {"password", "password124"}}),
                 401, "Invalid email or password");
    expect_error(stranger.post_json("/api/auth/login",
                                    {{"email", "nobody@example.org"}, {"password", "password123"}}),
                 401, "Invalid email or password");
    expect_error(stranger.post_json("/api/auth/login", {{"email", "anna@example.org"}}), 400);
    EXPECT_TRUE(stranger.cookie().empty());
}

TEST_F(AccountsApi, SessionEndpointsRefuseMissingForgedAndEndedSessions) {
    expect_error(browser.get("/api/auth/me"), 401, "Not signed in");
    // An unknown token, one made only of permitted characters and one holding SQL must all look
    // like no session.
    for (const char* cookie :
         {"vespane_session=forged", "vespane_session=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
          "vespane_session=' OR 1=1 --"}) {
        browser.set_cookie(cookie);
        expect_error(browser.get("/api/auth/me"), 401, "Not signed in");
    }
    browser.set_cookie("");
    register_user(browser, "anna@example.org");
    std::string session = browser.cookie();

    auto out = browser.post("/api/auth/logout", "");
    ASSERT_EQ(out->status, 200);
    // rfind with position 0 tests for a prefix; Max-Age=0 tells the client to drop the cookie.
    EXPECT_EQ(out->get_header_value("Set-Cookie").rfind("vespane_session=; Path=/; Max-Age=0", 0),
              0u);
    // Puts the old cookie back: logging out has to end the session on the server, not just clear
    // it in the client.
    browser.set_cookie(session);
    expect_error(browser.get("/api/auth/me"), 401, "Not signed in");
    EXPECT_EQ(browser.post("/api/auth/logout", "")->status, 200) << "logging out twice is harmless";
}

TEST_F(AccountsApi, RenameTrimsAndChecksTheName) {
    expect_error(browser.put_json("/api/auth/me", {{"firstName", "Bea"}}), 401);
    register_user(browser, "anna@example.org");
    auto res = browser.put_json("/api/auth/me", {{"firstName", "  Beatrix "}});
    ASSERT_EQ(res->status, 200) << res->body;
    // Read back in a new request, so the trimmed name must have been stored and not merely echoed.
    EXPECT_EQ(json_of(browser.get("/api/auth/me"))["firstName"], "Beatrix");
    expect_error(browser.put_json("/api/auth/me", {{"firstName", " "}}), 400,
                 "Enter your first name");
    expect_error(browser.put_json("/api/auth/me", {{"firstName", std::string(101, 'x')}}), 400);
    expect_error(browser.put_json("/api/auth/me", {{"firstName", 5}}), 400);
}

TEST_F(AccountsApi, DeleteNeedsThePasswordAndRemovesTheAccount) {
    expect_error(browser.del_json("/api/auth/me", {{"password", "password123"}}), 401);
    register_user(browser, "anna@example.org");
    Browser phone(server);
    phone.post_json("/api/auth/login",
                    {{"email", "anna@example.org"}, {"password", "password123"}});
    // Leaves a sync copy behind, so that the final download can show it does not pass to a new
    // account with the same address.
    ASSERT_EQ(browser.post_json("/api/sync/upload", {{"encryptedData", "a:b:c"}})->status, 200);

    // 403 and not 401: the session is valid, only the password is wrong.
    expect_error(browser.del_json("/api/auth/me", {{"password", "wrong-password"}}), 403,
                 "Incorrect password");
    expect_error(browser.del_json("/api/auth/me", {{"password", ""}}), 400, "Password is required");
    EXPECT_EQ(browser.get("/api/auth/me")->status, 200) << "a refused deletion changes nothing";

    auto res = browser.del_json("/api/auth/me", {{"password", "password123"}});
    ASSERT_EQ(res->status, 200) << res->body;
    EXPECT_NE(res->get_header_value("Set-Cookie").find("Max-Age=0"), std::string::npos);
    // The second device was signed in separately; its session must end with the account.
    expect_error(phone.get("/api/auth/me"), 401);
    expect_error(phone.get("/api/sync/download"), 401);
    Browser again(server);
    expect_error(again.post_json("/api/auth/login",
                                 {{"email", "anna@example.org"}, {"password", "password123"}}),
                 401);
    EXPECT_EQ(again.post_json("/api/auth/register", account_body("anna@example.org"))->status, 201)
        << "the address is free again";
    // Registering signed this client in, so 404 means an account without a copy, not a refused
    // session.
    expect_error(again.get("/api/sync/download"), 404);
}

// In seconds, the unit shift_clock is given.
constexpr long long kDay = 24 * 3600;

TEST_F(AccountsApi, AnUnusedSessionEndsAfterThirtyDays) {
    register_user(browser, "anna@example.org");
    server.shift_clock(10 * kDay);
    EXPECT_EQ(browser.get("/api/auth/me")->status, 200) << "a use in the first half";
    // Shifts count from the real time, not from the previous shift. Had the use on day 10 renewed
    // the session, it would last until day 40 and this request would succeed.
    server.shift_clock(30 * kDay + 1);
    expect_error(browser.get("/api/auth/me"), 401, "Not signed in");
}

TEST_F(AccountsApi, ASessionUsedInTheSecondHalfOfItsLifeIsRenewed) {
    register_user(browser, "anna@example.org");
    std::string first_cookie = browser.cookie();
    server.shift_clock(14 * kDay);
    auto early = browser.get("/api/auth/me");
    ASSERT_EQ(early->status, 200);
    EXPECT_FALSE(early->has_header("Set-Cookie")) << "the first half of its life renews nothing";

    server.shift_clock(16 * kDay);
    // With 14 of 30 days left the session is due. The 404 only says that there is no copy yet:
    // renewal must work on any signed-in request tried here, even one answered with an error.
    auto late = browser.get("/api/sync/download");
    ASSERT_EQ(late->status, 404) << late->body;
    EXPECT_EQ(late->get_header_value("Set-Cookie"),
              first_cookie + "; Path=/; Max-Age=2592000; HttpOnly; SameSite=Strict")
        << "the same token, set again for 30 days";
    auto again = browser.get("/api/auth/me");
    EXPECT_FALSE(again->has_header("Set-Cookie")) << "renewed once, not on every use";

    // The renewal on day 16 lasts until day 46. The 60 seconds leave room for the time the test
    // itself takes. This use comes late in the session's life and renews it again, which is why
    // the last shift adds another 30 days and a second.
    server.shift_clock(16 * kDay + 30 * kDay - 60);
    EXPECT_EQ(browser.get("/api/auth/me")->status, 200) << "30 days from the renewal";
    server.shift_clock(16 * kDay + 30 * kDay - 60 + 30 * kDay + 1);
    expect_error(browser.get("/api/auth/me"), 401, "Not signed in");
}

// Needs its own server because the public URL is a start option. That URL decides about Secure,
// which comes last in the header.
TEST(AccountsApiHttps, CookiesAreSecureWhenThePublicUrlIsHttps) {
    ServerProcess server({{}, {"--public-url", "https://chart.example.org"}});
    Browser browser(server);
    auto res = browser.post_json("/api/auth/register", account_body("anna@example.org"));
    ASSERT_EQ(res->status, 201);
    EXPECT_TRUE(res->get_header_value("Set-Cookie").ends_with("; Secure"));
}

}  // namespace vespane::server::testing
