// Two service processes on one PostgreSQL database answer as one service: whatever a request
// leaves behind on one is there for the next request on the other.
#include "api-helpers.h"

namespace vespane::server::testing {

namespace {
// Waits for the given mail of that process, finds the link starting with the reset page's address
// in it and keeps the part after the last slash. `mail` counts from 1 over everything that process
// has written, so `server` must be the process that handled the request and `mail` must allow for
// earlier mails.
std::string reset_token(const ServerProcess& server, size_t mail) {
    return last_segment(
        link_in(server.wait_for_mail(mail), std::string(kTestPublicUrl) + "/#/reset-password/"));
}
}  // namespace

class SeveralProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        auto cluster = test_cluster_folder();
        // A fatal failure in SetUp makes GoogleTest skip the test body, and the return comes
        // before `*cluster` is read. Without a cluster the tests therefore fail instead of being
        // skipped.
        ASSERT_TRUE(cluster) << "needs the PostgreSQL test cluster (VESPANE_TEST_POSTGRES_STATE)";
        database = std::make_unique<TestDatabase>(*cluster);
        // Naming a database in the arguments keeps each ServerProcess from creating one of its
        // own, which is what makes the two share their data.
        ServerOptions on_database{{}, {"--database-url", database->url()}};
        first = std::make_unique<ServerProcess>(on_database);
        second = std::make_unique<ServerProcess>(on_database);
    }

    // Members are destroyed in reverse order: both processes stop before the database they are
    // connected to is dropped.
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<ServerProcess> first;
    std::unique_ptr<ServerProcess> second;
};

TEST_F(SeveralProcesses, AnAccountAndItsCopyMadeOnOneAreThereOnTheOther) {
    Browser laptop(*first);
    auto registered = register_user(laptop, "anna@example.org");
    ASSERT_EQ(laptop.post_json("/api/sync/upload", {{"encryptedData", "iv:tag:chart-1"}})->status,
              200);

    Browser phone(*second);
    auto login = phone.post_json("/api/auth/login",
                                 {{"email", "anna@example.org"}, {"password", "password123"}});
    ASSERT_EQ(login->status, 200) << login->body;
    EXPECT_EQ(json_of(login)["encryptionSalt"], registered["encryptionSalt"]);
    EXPECT_EQ(json_of(phone.get("/api/sync/download"))["encryptedData"], "iv:tag:chart-1");

    // A session opened on one process is known to the other, and so is its end.
    Browser same_session(*second);
    // Both browsers now hold the same session, each talking to a different process. The logout
    // goes through the second, and the first must answer 401 straight afterwards, so neither may
    // rely on sessions remembered in its own memory.
    same_session.set_cookie(laptop.cookie());
    EXPECT_EQ(json_of(same_session.get("/api/auth/me"))["email"], "anna@example.org");
    ASSERT_EQ(same_session.post("/api/auth/logout", "")->status, 200);
    EXPECT_EQ(laptop.get("/api/auth/me")->status, 401);

    // An account taken on one process is taken on the other.
    Browser someone(*second);
    // The capitals also show that addresses are compared without regard to case.
    expect_error(someone.post_json("/api/auth/register", account_body("ANNA@example.org")), 409);
}

TEST_F(SeveralProcesses, ShareLinksAndResetTokensMadeOnOneWorkOnTheOther) {
    Browser laptop(*first);
    register_user(laptop, "anna@example.org");
    ASSERT_EQ(laptop
                  .post_json("/api/sync/upload",
                             {{"encryptedData", "iv:tag:chart-1"}, {"shareData", "iv:tag:share-1"}})
                  ->status,
              200);
    std::string token = last_segment(json_of(laptop.post("/api/share/generate", ""))["url"]);
    Browser practitioner(*second);
    EXPECT_EQ(json_of(practitioner.get("/api/share/view/" + token))["shareData"], "iv:tag:share-1");
    ASSERT_EQ(laptop.del("/api/share/revoke")->status, 200);
    EXPECT_EQ(practitioner.get("/api/share/view/" + token)->status, 404);

    ASSERT_EQ(
        laptop.post_json("/api/auth/forgot-password", {{"email", "anna@example.org"}})->status,
        200);
    // Registration wrote mail 1, so the reset link is in mail 2.
    std::string reset = reset_token(*first, 2);
    Browser phone(*second);
    auto after_reset = phone.post_json("/api/auth/reset-password",
                                       {{"token", reset}, {"password", "brand-new-pw"}});
    ASSERT_EQ(after_reset->status, 200) << after_reset->body;
    EXPECT_EQ(laptop.get("/api/auth/me")->status, 401)
        << "the reset ended the session on the first";
    // The token was used up on the second process, so the first must refuse it too.
    expect_error(laptop.post_json("/api/auth/reset-password",
                                  {{"token", reset}, {"password", "another-pw1"}}),
                 400, "This reset link is invalid or has expired");
    EXPECT_EQ(laptop
                  .post_json("/api/auth/login",
                             {{"email", "anna@example.org"}, {"password", "brand-new-pw"}})
                  ->status,
              200);
}

}  // namespace vespane::server::testing
