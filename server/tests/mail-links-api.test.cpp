// E-mail verification and password reset through the outbox mail, against the real service.
#include "api-helpers.h"

namespace vespane::server::testing {

namespace {
// `mail` counts every mail in the outbox from 1, not just those of this kind. A mail without such
// a link gives an empty token, because link_in returns "" then.
std::string verify_token(const ServerProcess& server, size_t mail) {
    return last_segment(
        link_in(server.wait_for_mail(mail), std::string(kTestPublicUrl) + "/#/verify-email/"));
}

// Registration already sends a mail, so the first reset mail in these tests is number 2.
std::string reset_token(const ServerProcess& server, size_t mail) {
    return last_segment(
        link_in(server.wait_for_mail(mail), std::string(kTestPublicUrl) + "/#/reset-password/"));
}
}  // namespace

class MailApi : public ::testing::Test {
protected:
    // Must stay declared before `browser`, which takes its port when it is built and is destroyed
    // first.
    ServerProcess server;
    Browser browser{server};
};

TEST(MailApiLinks, VerificationMailCarriesALinkToThePublicUrlAndIsLogged) {
    // Starts its own service and not the fixture's, because the public URL has to be set at
    // launch. The address ends in a slash, and the expected link shows that the slash must not be
    // doubled.
    ServerProcess server({{}, {"--public-url", "https://chart.example.org/"}});
    Browser browser(server);
    register_user(browser, "anna@example.org");
    std::string mail = server.wait_for_mail(1);
    EXPECT_NE(mail.find("To: anna@example.org\r\n"), std::string::npos);
    std::string link = link_in(mail, "https://chart.example.org/#/verify-email/");
    ASSERT_FALSE(link.empty()) << mail;
    EXPECT_EQ(last_segment(link).size(), 43u);
    EXPECT_NE(server.wait_for_log(link).find(link), std::string::npos)
        << "a local user can finish the flow from the log";
}

TEST_F(MailApi, VerifyMarksTheAccountOnceAndRefusesUnknownTokens) {
    register_user(browser, "anna@example.org");
    std::string token = verify_token(server, 1);
    // The wrong token is tried first, so the success below also shows that a failed attempt leaves
    // the real token usable.
    expect_error(browser.post_json("/api/auth/verify-email", {{"token", "made-up"}}), 400,
                 "This verification link is invalid or has expired");
    Browser anyone(server);  // the link may be opened without a session
    auto res = anyone.post_json("/api/auth/verify-email", {{"token", token}});
    ASSERT_EQ(res->status, 200) << res->body;
    // The token was redeemed by a client without a session, yet the change shows in the session of
    // the registered browser: the mark is on the account.
    EXPECT_EQ(json_of(browser.get("/api/auth/me"))["emailVerified"], true);
    // A token works once, even though it was valid a moment ago.
    expect_error(anyone.post_json("/api/auth/verify-email", {{"token", token}}), 400);
    expect_error(browser.post("/api/auth/resend-verification", ""), 400,
                 "Email is already verified");
}

TEST_F(MailApi, ResendNeedsASessionAndReplacesTheEarlierLink) {
    expect_error(browser.post("/api/auth/resend-verification", ""), 401, "Not signed in");
    register_user(browser, "anna@example.org");
    std::string first = verify_token(server, 1);
    ASSERT_EQ(browser.post("/api/auth/resend-verification", "")->status, 200);
    std::string second = verify_token(server, 2);
    EXPECT_NE(first, second);
    // The replaced token is tried while the account is still unverified. After the successful call
    // below, a refusal could just as well mean that the account was already verified.
    expect_error(browser.post_json("/api/auth/verify-email", {{"token", first}}), 400);
    EXPECT_EQ(browser.post_json("/api/auth/verify-email", {{"token", second}})->status, 200);
}

TEST_F(MailApi, VerificationLinksExpireAfterSevenDays) {
    register_user(browser, "anna@example.org");
    std::string token = verify_token(server, 1);
    // One second past the limit: 7 * 24 * 3600 + 1 = 604801. The token is fetched before the
    // shift, so it was issued on the unshifted clock.
    server.shift_clock(7LL * 24 * 3600 + 1);
    expect_error(browser.post_json("/api/auth/verify-email", {{"token", token}}), 400);
}

TEST_F(MailApi, ForgotPasswordAnswersAlikeAndMailsOnlyExistingAccounts) {
    register_user(browser, "anna@example.org");
    // Waits for the registration mail so that the reset mail is certain to be the second one.
    server.wait_for_mail(1);
    Browser anyone(server);
    // The leading space and the capitals must not matter: the mail checked below still goes to the
    // address as registered.
    auto known = anyone.post_json("/api/auth/forgot-password", {{"email", " ANNA@example.org"}});
    auto unknown = anyone.post_json("/api/auth/forgot-password", {{"email", "nobody@example.org"}});
    ASSERT_EQ(known->status, 200);
    EXPECT_EQ(unknown->status, known->status);
    // Status and body have to match exactly, otherwise the answer would reveal which addresses
    // have an account.
    EXPECT_EQ(unknown->body, known->body);
    std::string mail = server.wait_for_mail(2);
    EXPECT_NE(mail.find("To: anna@example.org"), std::string::npos);
    // Proving that nothing arrives means sitting out the full wait of wait_for_mail, 250 pauses of
    // 20 ms, so this line takes about five seconds on every good run.
    EXPECT_THROW(server.wait_for_mail(3), std::runtime_error) << "no mail for an unknown address";
    // A number in place of the address must be turned down as a bad request.
    expect_error(anyone.post_json("/api/auth/forgot-password", {{"email", 1}}), 400);
}

TEST_F(MailApi, ResetSetsThePasswordEndsOtherSessionsAndDropsTheCopies) {
    auto registered = register_user(browser, "anna@example.org");
    ASSERT_EQ(
        browser.post_json("/api/sync/upload", {{"encryptedData", "a:b:c"}, {"shareData", "d:e:f"}})
            ->status,
        200);
    auto link = json_of(browser.post("/api/share/generate", ""));
    Browser phone(server);
    // This second session has to exist before the reset, since the test later checks that it was
    // ended along with the one in `browser`.
    phone.post_json("/api/auth/login",
                    {{"email", "anna@example.org"}, {"password", "password123"}});

    // The reset runs on a client that never signed in, so any session it has afterwards comes from
    // the reset itself.
    Browser reset_device(server);
    reset_device.post_json("/api/auth/forgot-password", {{"email", "anna@example.org"}});
    std::string token = reset_token(server, 2);
    expect_error(reset_device.post_json("/api/auth/reset-password",
                                        {{"token", token}, {"password", "short"}}),
                 400, "Password must be at least 8 characters");
    auto res = reset_device.post_json("/api/auth/reset-password",
                                      {{"token", token}, {"password", "new-password"}});
    ASSERT_EQ(res->status, 200) << res->body
                                << " (a refused short password must not use up the token)";
    auto body = json_of(res);
    EXPECT_EQ(body["id"], registered["id"]);
    EXPECT_EQ(body["email"], "anna@example.org");
    EXPECT_EQ(body["encryptionSalt"], registered["encryptionSalt"]) << "the salt never changes";
    EXPECT_EQ(reset_device.get("/api/auth/me")->status, 200) << "the reset signs in";

    expect_error(browser.get("/api/auth/me"), 401);
    expect_error(phone.get("/api/auth/me"), 401);
    // 404 and not 401: the session is valid, but the encrypted copy is gone.
    expect_error(reset_device.get("/api/sync/download"), 404);
    // The link was generated before the reset; a view through it must no longer carry the shared
    // data.
    auto view = json_of(reset_device.get("/api/share/view/" + last_segment(link["url"])));
    EXPECT_FALSE(view.contains("shareData")) << view.dump();
    // A used token gets the same message as an unknown or expired one.
    expect_error(reset_device.post_json("/api/auth/reset-password",
                                        {{"token", token}, {"password", "another-pw"}}),
                 400, "This reset link is invalid or has expired");
    // The old password has to stop working as well as the old sessions; the login after it shows
    // that the new one took its place.
    expect_error(phone.post_json("/api/auth/login",
                                 {{"email", "anna@example.org"}, {"password", "password123"}}),
                 401);
    EXPECT_EQ(phone
                  .post_json("/api/auth/login",
                             {{"email", "anna@example.org"}, {"password", "new-password"}})
                  ->status,
              200);
}

TEST_F(MailApi, ResetLinksExpireAfterOneHour) {
    register_user(browser, "anna@example.org");
    browser.post_json("/api/auth/forgot-password", {{"email", "anna@example.org"}});
    std::string token = reset_token(server, 2);
    // One hour is 3600 seconds, so this lands one second past the limit.
    server.shift_clock(3601);
    expect_error(browser.post_json("/api/auth/reset-password",
                                   {{"token", token}, {"password", "new-password"}}),
                 400, "This reset link is invalid or has expired");
}

}  // namespace vespane::server::testing
