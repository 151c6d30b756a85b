// The texts of the service's mails and their RFC 5322 form.
#include "mail/mail.h"

#include <sstream>

#include "domain/support/iso-time.h"

namespace vespane::server {

namespace {
// Turns "Hi\r\nBcc: x" into "HiBcc: x", which stays a single header line. It has to run before
// encoded_words, because the CRLF folds added there must survive.
std::string header_value(std::string value) {
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

// Gives the body CRLF line ends whether the text came with LF or CRLF. The extra fortieth in the
// reserve is room for added characters; it is an estimate, and the string still grows past it when
// needed.
std::string crlf_lines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 40);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Dropping the CR keeps an existing CRLF from becoming CR CR LF, since the LF after it is
        // written with its own CR.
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

// The bytes are read as unsigned because plain char may be signed, and bytes from 0x80 up would
// then be negative and pass as ASCII. Empty text counts as ASCII.
bool is_ascii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Non-ASCII text as RFC 2047 encoded words ("Q" encoding), each within the 75 characters a word
// may have, a code point never split between two; the words are folded onto lines of their own.
std::string encoded_words(const std::string& text) {
    constexpr size_t kWordRoom = 75 - 12;  // "=?UTF-8?Q?" and "?=" take 12
    const char* digits = "0123456789ABCDEF";
    std::string words;
    std::string word;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 code point, so they stay with the byte at i:
        // "é" is C3 A9 and gets length 2.
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        std::string encoded;
        for (size_t k = i; k < i + length; ++k) {
            // As an unsigned value, both halves of the byte lie between 0 and 15 and can index
            // digits: 0xC3 becomes "=C3".
            auto c = static_cast<unsigned char>(text[k]);
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                encoded += char(c);
            else if (c == ' ')
                encoded += '_';
            else
                encoded += {'=', digits[c >> 4], digits[c & 15]};
        }
        // An encoded "é" takes 6 characters, so ten of them fill 60 of the 63; the eleventh would
        // make 66 and starts a new word. Readers drop the fold between two encoded words, so the
        // text joins up again without a gap.
        if (word.size() + encoded.size() > kWordRoom) {
            words += (words.empty() ? "" : "\r\n ") + ("=?UTF-8?Q?" + word + "?=");
            word.clear();
        }
        word += encoded;
        i += length;
    }
    // The loop closes a word only when the next code point does not fit, so the last word is still
    // open here.
    return words + (words.empty() ? "" : "\r\n ") + "=?UTF-8?Q?" + word + "?=";
}

std::string subject_header(const std::string& subject) {
    return is_ascii(subject) ? subject : encoded_words(subject);
}

// "Name <address>" with a non-ASCII name gets the name encoded; a bare address stays as it is.
std::string address_header(const std::string& value) {
    size_t open = value.rfind('<');
    // The npos test comes first and also covers an empty value, on which back() must not be
    // called.
    if (open == std::string::npos || value.back() != '>' || is_ascii(value)) return value;
    std::string name = value.substr(0, open);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The quotes come off because an encoded word is not recognised inside a quoted string.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    if (name.empty() || is_ascii(name)) return value;
    return encoded_words(name) + " " + value.substr(open);
}

std::string greeting(const std::string& first_name) {
    return first_name.empty() ? "Hello,\n\n" : "Hello " + first_name + ",\n\n";
}
}  // namespace

// Time and message id come from the caller, so the same arguments give the same text. Each value
// is stripped of line breaks first and encoded second, and an empty reply_to leaves its header
// out.
std::string render_mail(const MailMessage& message, const std::string& from, int64_t epoch_ms,
                        const std::string& message_id) {
    std::ostringstream out;
    out << "From: " << address_header(header_value(from)) << "\r\n";
    out << "To: " << address_header(header_value(message.to)) << "\r\n";
    if (!message.reply_to.empty())
        out << "Reply-To: " << address_header(header_value(message.reply_to)) << "\r\n";
    out << "Subject: " << subject_header(header_value(message.subject)) << "\r\n";
    out << "Date: " << mail_date(epoch_ms) << "\r\n";
    out << "Message-ID: <" << header_value(message_id) << ">\r\n";
    out << "MIME-Version: 1.0\r\n";
    out << "Content-Type: text/plain; charset=utf-8\r\n";
    // The second CRLF is the blank line that ends the headers; any header added later must be
    // written before it.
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

// The sender's name and address go into the body, with placeholders when empty. The address is
// also the reply_to, so without one render_mail writes no Reply-To header.
MailMessage feedback_mail(const std::string& to, const std::string& message,
                          const std::string& name, const std::string& email) {
    std::string text = "Feedback from " + (name.empty() ? std::string("(no name)") : name) + " <" +
                       (email.empty() ? std::string("no e-mail") : email) + ">:\n\n" + message +
                       "\n";
    return {to, "Vespane feedback", text, email, ""};
}

}  // namespace vespane::server
