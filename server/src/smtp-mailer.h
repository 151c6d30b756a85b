// Delivers mail through an SMTP server with libcurl.
#pragma once

#include "clock.h"
#include "mail.h"

namespace vespane::server {

struct SmtpSettings {
    std::string url;  // smtp://host:587 (STARTTLS when offered) or smtps://host:465
    std::string user;
    std::string password;
    std::string from;  // a bare address or "Name <address>"
};

class SmtpMailer : public Mailer {
public:
    SmtpMailer(SmtpSettings settings, const Clock& clock)
        : m_settings(std::move(settings)), m_clock(clock) {}

    /// Sends one message. With a password, the connection must be encrypted (STARTTLS or smtps)
    /// so that the credentials never cross the network in the clear.
    Result<void> send(const MailMessage& message) override;

private:
    SmtpSettings m_settings;
    const Clock& m_clock;
};

/// The bare address inside "Name <address>", or the text itself.
std::string envelope_address(const std::string& from);

}  // namespace vespane::server
