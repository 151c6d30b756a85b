// Feedback and the rate limits, against the real service.
#include "api-helpers.h"

namespace vespane::server::testing {

// GoogleTest builds this fixture anew for each test, so a test starts with its own service and
// unused limits. The server must stay declared before the browser, which is built from it and
// destroyed first.
class FeedbackApi : public ::testing::Test {
protected:
    ServerProcess server;
    Browser browser{server};
};

// The four accepted messages stay below the ten per hour that the rate limit test further down
// finds, so no 429 can disturb these checks.
TEST_F(FeedbackApi, AcceptsMessagesWithoutSessionAndChecksThem) {
    EXPECT_EQ(browser.post_json("/api/feedback", {{"message", "Lovely app"}})->status, 201);
    EXPECT_EQ(browser
                  .post_json("/api/feedback",
                             {{"message", " hi "}, {"name", "Anna"}, {"email", "anna@example.org"}})
                  ->status,
              201);
    // The body holds 4000 + 4000 + 2 = 8002 characters. It passes only if the two trailing spaces
    // are trimmed before the length is checked.
    EXPECT_EQ(browser
                  .post_json("/api/feedback",
                             {{"message", std::string(4000, 'x') + std::string(4000, 'x') + "  "}})
                  ->status,
              201)
        << "8000 characters after trimming are allowed";
    // The chick takes four bytes in UTF-8, so 8000 of them are 32000 bytes. A limit on bytes would
    // refuse this message.
    std::string chicks;
    for (int i = 0; i < 8000; ++i) chicks += "🐣";
    EXPECT_EQ(browser.post_json("/api/feedback", {{"message", chicks}})->status, 201)
        << "characters, not bytes, are counted";

    // Each body breaks one rule and is paired with the exact error text. The long values are one
    // past their limits, 8001 for 8000 and 201 for 200, so an off-by-one in the service shows.
    struct Case {
        nlohmann::json body;
        std::string error;
    } cases[] = {
        {{{"message", "   \n "}}, "Please enter a message."},
        {{{"message", std::string(8001, 'x')}}, "Message must be at most 8000 characters"},
        {{{"message", "hi"}, {"name", std::string(201, 'n')}},
         "Name must be at most 200 characters"},
        {{{"message", "hi"}, {"email", "not an address"}}, "Please enter a valid email address"},
        {{{"message", 5}}, "Invalid request: message must be text"},
        {{{"name", "Anna"}}, "Invalid request: message is required"},
    };
    for (const auto& c : cases) {
        // Only 80 characters of the body go into the trace, or a failure would print all 8001
        // letters.
        SCOPED_TRACE(c.body.dump().substr(0, 80));
        expect_error(browser.post_json("/api/feedback", c.body), 400, c.error);
    }
}

TEST(FeedbackApiMail, FeedbackIsMailedToTheOperatorWhenConfigured) {
    ServerProcess server({{{"VESPANE_FEEDBACK_TO", "ops@example.org"}}, {}});
    Browser browser(server);
    ASSERT_EQ(browser
                  .post_json("/api/feedback",
                             {{"message", "The chart is great"}, {"email", "anna@example.org"}})
                  ->status,
              201);
    // The returned text is searched with its headers. The line end in the patterns makes sure that
    // nothing follows the address on its line.
    std::string mail = server.wait_for_mail(1);
    EXPECT_NE(mail.find("To: ops@example.org\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Reply-To: anna@example.org\r\n"), std::string::npos);
    EXPECT_NE(mail.find("The chart is great"), std::string::npos);
}

// The limits are counted inside the service, so a service per test keeps one test from using up
// the allowance of another. shift_clock lets the windows pass without real waiting.
class RateLimitsApi : public ::testing::Test {
protected:
    ServerProcess server;
    Browser browser{server};
};

TEST_F(RateLimitsApi, RepeatedFailedLoginsWarnThenLockTheAccountForAWhile) {
    register_user(browser, "anna@example.org");
    // A second client guesses, so the session of the registered browser plays no part.
    Browser attacker(server);
    // The position is the number of earlier failures. The first two refusals give no count; from
    // the third on the text tells what is left of five tries, so 5 - 3 = 2.
    const std::vector<std::string> refusals = {
        "Invalid email or password",
        "Invalid email or password",
        "Invalid email or password. 2 tries left.",
        "Invalid email or password. 1 try left.",
        "Invalid email or password. No tries left: try again in 15 minutes.",
    };
    for (size_t i = 0; i < refusals.size(); ++i)
        expect_error(attacker.post_json("/api/auth/login",
                                        {{"email", "anna@example.org"},
                                         {"password", "guess" + std::to_string(i) + "xx"}}),
                     401, refusals[i]);
    // Five of the fifteen minutes pass, which leaves the ten that the message below names.
    server.shift_clock(5 * 60);
    // The password is right and only the case of the address differs. The refusal shows that the
    // lock holds for both.
    auto locked = attacker.post_json("/api/auth/login",
                                     {{"email", "ANNA@example.org"}, {"password", "password123"}});
    expect_error(locked, 429, "Too many attempts. Please try again in 10 minutes.");
    int retry_after = std::stoi(locked->get_header_value("Retry-After"));
    // The header counts seconds. Real time also runs during the test, so a little under 600 is
    // accepted.
    EXPECT_GT(retry_after, 9 * 60);
    EXPECT_LE(retry_after, 10 * 60);
    server.shift_clock(15 * 60 + 1);
    EXPECT_EQ(attacker
                  .post_json("/api/auth/login",
                             {{"email", "anna@example.org"}, {"password", "password123"}})
                  ->status,
              200);
}

// Each account gets a single failure, far from the five that lock one. The 21st login is refused
// because the failures also add up per client.
TEST_F(RateLimitsApi, OneAddressCannotTryManyAccounts) {
    for (int i = 0; i < 20; ++i)
        expect_error(browser.post_json("/api/auth/login",
                                       {{"email", "user" + std::to_string(i) + "@example.org"},
                                        {"password", "password123"}}),
                     401);
    expect_error(browser.post_json("/api/auth/login",
                                   {{"email", "other@example.org"}, {"password", "password123"}}),
                 429);
}

TEST_F(RateLimitsApi, RegisterForgotAndFeedbackAreLimitedPerClient) {
    // If these ten refusals counted, they would use up the allowance of ten and the valid
    // registrations below would get 429.
    for (int i = 0; i < 10; ++i)
        expect_error(
            browser.post_json("/api/auth/register",
                              account_body("bad" + std::to_string(i) + "@example.org", "short")),
            400);
    // Refused inputs are checked before counting; only attempts that reach the work count.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(browser
                      .post_json("/api/auth/register",
                                 account_body("u" + std::to_string(i) + "@example.org"))
                      ->status,
                  201);
    expect_error(browser.post_json("/api/auth/register", account_body("u10@example.org")), 429);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            browser.post_json("/api/auth/forgot-password", {{"email", "u1@example.org"}})->status,
            200);
    // The fourth request is refused although it writes the address with a capital U, so a change
    // of case opens no new allowance.
    expect_error(browser.post_json("/api/auth/forgot-password", {{"email", "U1@example.org"}}),
                 429);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(browser.post_json("/api/feedback", {{"message", "hi"}})->status, 201);
    expect_error(browser.post_json("/api/feedback", {{"message", "hi"}}), 429);
    // One second more than an hour empties the feedback window.
    server.shift_clock(3601);
    EXPECT_EQ(browser.post_json("/api/feedback", {{"message", "hi"}})->status, 201);
}

TEST_F(RateLimitsApi, ResendingTheVerificationMailIsLimitedPerAccount) {
    register_user(browser, "victim@example.org");
    server.wait_for_mail(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(browser.post("/api/auth/resend-verification", "")->status, 200);
    expect_error(browser.post("/api/auth/resend-verification", ""), 429,
                 "Too many attempts. Please try again later.");
    // The mails are counted from the start of the service: one from the registration and three
    // from the resends make four. The resend after the hour brings the fifth.
    server.wait_for_mail(4);
    server.shift_clock(3601);
    EXPECT_EQ(browser.post("/api/auth/resend-verification", "")->status, 200);
    server.wait_for_mail(5);
}

}  // namespace vespane::server::testing
