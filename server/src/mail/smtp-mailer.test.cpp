/*
 * Runs requires_tls over a table of URLs, among them host names that merely begin like a loopback
 * address or localhost, a user name before the host, and a bracketed IPv6 address; a failure
 * prints the URL concerned.
 */
#include "mail/smtp-mailer.h"

#include <gtest/gtest.h>

namespace vespane::server {

TEST(SmtpMailer, OnlyARelayOnThisMachineMayBeSpokenToInPlainText) {
    struct Case {
        const char* url;
        bool tls;
    } cases[] = {
        {"smtp://mail.example.org:587", true},      {"smtps://mail.example.org:465", true},
        {"smtp://127.0.0.1.evil.example:25", true}, {"smtp://localhost.evil.example", true},
        {"smtp://user@mail.example.org", true},     {"smtp://localhost:25", false},
        {"smtp://127.0.0.1:2525", false},           {"smtp://[::1]:25", false},
        {"smtp://user@127.0.0.1:25/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(requires_tls(c.url), c.tls) << c.url;
}

}  // namespace vespane::server
