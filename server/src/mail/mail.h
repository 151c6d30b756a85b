// Mail messages of the service and the interface through which they leave.
#pragma once

#include <string>

#include "vespane/result.h"

namespace vespane::server {

struct MailMessage {
    std::string to;
    std::string subject;
    std::string text;
    std::string reply_to;  // empty: none
    std::string link;      // the message's action link, logged when mail goes to the outbox
};

class Mailer {
public:
    virtual ~Mailer() = default;
    /// Delivers one message; called from the mail queue's thread only.
    virtual Result<void> send(const MailMessage& message) = 0;
};

/// The full RFC 5322 text of a message (headers, blank line, body with CRLF line ends).
/// Header values lose any CR and LF so that no value can add a header.
std::string render_mail(const MailMessage& message, const std::string& from, int64_t epoch_ms,
                        const std::string& message_id);

MailMessage verification_mail(const std::string& to, const std::string& first_name,
                              const std::string& link);
MailMessage reset_mail(const std::string& to, const std::string& first_name,
                       const std::string& link);
MailMessage feedback_mail(const std::string& to, const std::string& message,
                          const std::string& name, const std::string& email);

}  // namespace vespane::server
