/*
 * Checks the rendered mail text as a whole, by building messages, passing them through render_mail
 * with a fixed time and id, and searching the result for exact byte sequences. The cases cover
 * line ends, header values with line breaks, and the encoding of non-ASCII subjects and names. The
 * last case also checks the reply address of feedback mail and how the bare address is taken out
 * of a sender.
 */
#include "mail/mail.h"

#include <gtest/gtest.h>

#include "mail/smtp-mailer.h"

namespace vespane::server {

TEST(Mail, RendersHeadersAndCrlfBody) {
    MailMessage m = verification_mail("anna@example.org", "Anna", "http://x/#/verify-email/T");
    std::string text =
        render_mail(m, "Vespane <no-reply@example.org>", 1736067787042, "id@vespane");
    // Searching backwards from position 0 can only match at the start, so this tests a prefix.
    EXPECT_EQ(text.rfind("From: Vespane <no-reply@example.org>\r\nTo: anna@example.org\r\n", 0),
              0u);
    // The time is in milliseconds; the trailing 042 does not show in the header.
    EXPECT_NE(text.find("Date: Sun, 05 Jan 2025 09:03:07 +0000\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\r\nHello Anna,\r\n"), std::string::npos);
    EXPECT_NE(text.find("http://x/#/verify-email/T\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "every line ends in CRLF";
}

TEST(Mail, HeaderValuesCannotAddHeaders) {
    MailMessage m{"anna@example.org", "Hi\r\nBcc: victim@example.org", "body", "x@y.z\nBcc: v@w.x",
                  ""};
    std::string text = render_mail(m, "a@b.c", 0, "id");
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
    // This also catches a bare LF before "Bcc:", which the search for CRLF would miss.
    EXPECT_EQ(text.find("\nBcc:"), std::string::npos);
}

TEST(Mail, BodyLinesStartingWithADotAreStuffedAndUnicodeSubjectsEncoded) {
    MailMessage m{"a@b.c", "Rückmeldung", ".hidden\n..two\nok", "", ""};
    std::string text = render_mail(m, "a@b.c", 0, "id");
    EXPECT_NE(text.find("\r\n\r\n..hidden\r\n...two\r\nok"), std::string::npos);
    EXPECT_NE(text.find("Subject: =?UTF-8?Q?R=C3=BCckmeldung?=\r\n"), std::string::npos);
}

TEST(Mail, NonAsciiDisplayNamesAreEncodedWordsOnLinesOfTheirOwn) {
    MailMessage m{"a@b.c", "Hi", "body", "", ""};
    std::string text = render_mail(m, "Zoë's Vespane <no-reply@example.org>", 0, "id");
    EXPECT_EQ(text.rfind("From: =?UTF-8?Q?Zo=C3=AB=27s_Vespane?= <no-reply@example.org>\r\n", 0),
              0u)
        << text;
    std::string long_name;
    for (int i = 0; i < 40; ++i) long_name += "é";
    text = render_mail(m, "\"" + long_name + "\" <x@example.org>", 0, "id");
    std::string from = text.substr(0, text.find("\r\nTo:"));
    EXPECT_EQ(from.find("\""), std::string::npos) << from;
    size_t line_start = 0;
    // An encoded "é" takes 6 characters, so a word holds ten: 60 plus 12 for its frame is 72, and
    // "From: " brings the first line to exactly 78.
    for (size_t end; (end = from.find("\r\n", line_start)) != std::string::npos;
         line_start = end + 2)
        EXPECT_LE(end - line_start, 78u) << from;
    EXPECT_EQ(from.find("=C3?=\r\n =?UTF-8?Q?=A9"), std::string::npos) << "é is never split";
}

TEST(Mail, FeedbackMailRepliesToTheSenderWhenGiven) {
    MailMessage m = feedback_mail("ops@example.org", "Great app", "Anna", "anna@example.org");
    EXPECT_EQ(m.reply_to, "anna@example.org");
    EXPECT_NE(m.text.find("Great app"), std::string::npos);
    EXPECT_EQ(envelope_address("Vespane <no-reply@example.org>"), "no-reply@example.org");
    EXPECT_EQ(envelope_address("plain@example.org"), "plain@example.org");
}

}  // namespace vespane::server
