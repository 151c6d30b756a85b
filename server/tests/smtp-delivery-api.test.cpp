// Mail delivered through an SMTP server: the real service against a small fake SMTP server.
#include "api-helpers.h"
#include "fake-smtp-server.h"

namespace vespane::server::testing {

namespace {
ServerOptions with_smtp(const FakeSmtpServer& smtp) {
    // The empty braces are the environment. The sender carries a display name, which belongs in
    // the From header but not in the SMTP envelope.
    return {{}, {"--smtp-url", smtp.url(), "--mail-from", "Vespane <no-reply@vespane.test>"}};
}
}  // namespace

TEST(SmtpDelivery, VerificationMailGoesToTheSmtpServerAndItsLinkIsNotLogged) {
    // Declared before the service because its URL is a start argument; destroyed after it, so the
    // service has its mail server until it stops.
    FakeSmtpServer smtp;
    ServerProcess server(with_smtp(smtp));
    Browser browser(server);
    register_user(browser, "anna@example.org");

    auto mails = smtp.wait_for(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].mail_from, "<no-reply@vespane.test>");
    EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"<anna@example.org>"});
    const std::string& text = mails[0].data;
    EXPECT_NE(text.find("To: anna@example.org\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("From: Vespane <no-reply@vespane.test>\r\n"), std::string::npos) << text;
    std::string link = link_in(text, std::string(kTestPublicUrl) + "/#/verify-email/");
    ASSERT_FALSE(link.empty()) << text;

    // This browser has no session: the token alone confirms the address.
    Browser anyone(server);
    EXPECT_EQ(anyone.post_json("/api/auth/verify-email", {{"token", last_segment(link)}})->status,
              200);
    EXPECT_EQ(server.log().find(last_segment(link)), std::string::npos)
        << "with an SMTP server the token stays out of the log";
    // Mail handed to an SMTP server leaves no copy in the outbox folder.
    EXPECT_FALSE(std::filesystem::exists(server.data_dir() / "outbox"));
}

TEST(SmtpDelivery, ARefusedMessageIsLoggedWithoutItsLinkAndTheAccountStays) {
    FakeSmtpServer smtp;
    // Must be set before registration, which triggers the mail.
    smtp.refuse_recipients();
    ServerProcess server(with_smtp(smtp));
    Browser browser(server);
    register_user(browser, "anna@example.org");

    // Once the failure line is there, the log covers the attempt, so the missing link below means
    // something.
    std::string log = server.wait_for_log("mail not sent");
    EXPECT_NE(log.find("mail not sent: SMTP delivery failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("/#/verify-email/"), std::string::npos);
    EXPECT_TRUE(smtp.received().empty());
    // The failed delivery costs neither the account nor its session; the address just stays
    // unverified.
    EXPECT_EQ(json_of(browser.get("/api/auth/me"))["emailVerified"], false);
}

}  // namespace vespane::server::testing
