// The texts of the service's mails and their RFC 5322 form.
#include "mail/mail.h"

#include <sstream>

#include "domain/support/iso-time.h"

namespace vespane::server {

namespace {
std::string header_value(std::string value) {
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

std::string crlf_lines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 40);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') continue;
        if (c == '\n') {
            out += "\r\n";
            continue;
        }
        // A line that starts with "." would be shortened by SMTP's dot-stuffing rules.
        if (c == '.' && (out.empty() || out.back() == '\n')) out += '.';
        out += c;
    }
    return out;
}

bool is_ascii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

std::string subject_header(const std::string& subject) {
    if (is_ascii(subject)) return subject;
    // RFC 2047 encoded word; the subjects are short, so one word suffices.
    std::string hex = "=?UTF-8?Q?";
    const char* digits = "0123456789ABCDEF";
    for (unsigned char c : subject) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            hex += char(c);
        } else if (c == ' ') {
            hex += '_';
        } else {
            hex += '=';
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
    }
    return hex + "?=";
}

std::string greeting(const std::string& first_name) {
    return first_name.empty() ? "Hello,\n\n" : "Hello " + first_name + ",\n\n";
}
}  // namespace

std::string render_mail(const MailMessage& message, const std::string& from, int64_t epoch_ms,
                        const std::string& message_id) {
    std::ostringstream out;
    out << "From: " << header_value(from) << "\r\n";
    out << "To: " << header_value(message.to) << "\r\n";
    if (!message.reply_to.empty()) out << "Reply-To: " << header_value(message.reply_to) << "\r\n";
    out << "Subject: " << subject_header(header_value(message.subject)) << "\r\n";
    out << "Date: " << mail_date(epoch_ms) << "\r\n";
    out << "Message-ID: <" << header_value(message_id) << ">\r\n";
    out << "MIME-Version: 1.0\r\n";
    out << "Content-Type: text/plain; charset=utf-8\r\n";
    out << "Content-Transfer-Encoding: 8bit\r\n\r\n";
    out << crlf_lines(message.text);
    return out.str();
}

MailMessage verification_mail(const std::string& to, const std::string& first_name,
                              const std::string& link) {
    std::string text = greeting(first_name) +
                       "Please confirm your e-mail address for your Vespane account by opening "
                       "this link:\n\n" +
                       link +
                       "\n\nThe link is valid for 7 days. If you did not create a Vespane "
                       "account, you can ignore this message.\n";
    return {to, "Confirm your e-mail address for Vespane", text, "", link};
}

MailMessage reset_mail(const std::string& to, const std::string& first_name,
                       const std::string& link) {
    std::string text = greeting(first_name) +
                       "Someone asked to reset the password of your Vespane account. To choose a "
                       "new password, open this link:\n\n" +
                       link +
                       "\n\nThe link is valid for 1 hour. Resetting the password removes the "
                       "encrypted copy kept on the server; your devices upload their data again "
                       "at their next sync. If you did not ask for this, you can ignore this "
                       "message.\n";
    return {to, "Reset your Vespane password", text, "", link};
}

MailMessage feedback_mail(const std::string& to, const std::string& message,
                          const std::string& name, const std::string& email) {
    std::string text = "Feedback from " + (name.empty() ? std::string("(no name)") : name) + " <" +
                       (email.empty() ? std::string("no e-mail") : email) + ">:\n\n" + message +
                       "\n";
    return {to, "Vespane feedback", text, email, ""};
}

}  // namespace vespane::server
