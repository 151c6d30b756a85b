// One user's whole way through the service, as the pages would walk it.
#include "api-helpers.h"

namespace vespane::server::testing {

// Three Browser objects keep separate cookies, so laptop and phone hold two sessions of one
// account while practitioner has none. The steps depend on each other: a failed ASSERT ends the
// test, since what follows would only fail as a consequence.
TEST(JourneyApi, RegisterVerifyLoginSyncShareViewRevokeResetDelete) {
    ServerProcess server;
    Browser laptop(server);
    auto registered = register_user(laptop, "anna@example.org");
    // Mails are counted over the whole outbox, so this relies on the verification mail being the
    // first and the reset mail further down the second.
    std::string verify = last_segment(
        link_in(server.wait_for_mail(1), std::string(kTestPublicUrl) + "/#/verify-email/"));
    ASSERT_EQ(laptop.post_json("/api/auth/verify-email", {{"token", verify}})->status, 200);

    Browser phone(server);
    auto login = json_of(phone.post_json(
        "/api/auth/login", {{"email", "anna@example.org"}, {"password", "password123"}}));
    EXPECT_EQ(login["emailVerified"], true);
    EXPECT_EQ(login["encryptionSalt"], registered["encryptionSalt"]);

    ASSERT_EQ(phone
                  .post_json("/api/sync/upload",
                             {{"encryptedData", "iv:tag:chart-1"}, {"shareData", "iv:tag:share-1"}})
                  ->status,
              200);
    // Phone uploaded and laptop downloads, which shows that the copy belongs to the account and
    // not to one session.
    EXPECT_EQ(json_of(laptop.get("/api/sync/download"))["encryptedData"], "iv:tag:chart-1");

    auto link = json_of(laptop.post("/api/share/generate", ""));
    Browser practitioner(server);
    std::string token = last_segment(link["url"]);
    EXPECT_EQ(practitioner.get("/shared/" + token)->status, 200);
    EXPECT_EQ(json_of(practitioner.get("/api/share/view/" + token))["shareData"], "iv:tag:share-1");
    ASSERT_EQ(laptop.del("/api/share/revoke")->status, 200);
    EXPECT_EQ(practitioner.get("/api/share/view/" + token)->status, 404);

    ASSERT_EQ(phone.post_json("/api/auth/forgot-password", {{"email", "anna@example.org"}})->status,
              200);
    std::string reset = last_segment(
        link_in(server.wait_for_mail(2), std::string(kTestPublicUrl) + "/#/reset-password/"));
    auto after_reset = phone.post_json("/api/auth/reset-password",
                                       {{"token", reset}, {"password", "brand-new-pw"}});
    ASSERT_EQ(after_reset->status, 200);
    EXPECT_EQ(laptop.get("/api/auth/me")->status, 401);
    // A 404 and not a 401: phone is still signed in after its own reset, but the reset has dropped
    // the encrypted copy.
    EXPECT_EQ(phone.get("/api/sync/download")->status, 404);

    ASSERT_EQ(phone.del_json("/api/auth/me", {{"password", "brand-new-pw"}})->status, 200);
    EXPECT_EQ(phone.get("/api/auth/me")->status, 401);
    // This password was valid a moment ago, so the 401 can only come from the deleted account.
    EXPECT_EQ(phone
                  .post_json("/api/auth/login",
                             {{"email", "anna@example.org"}, {"password", "brand-new-pw"}})
                  ->status,
              401);
}

}  // namespace vespane::server::testing
