// Delivers mail through an SMTP server with libcurl.
#pragma once

#include "domain/support/clock.h"
#include "mail/mail.h"

namespace vespane::server {

struct SmtpSettings {
    std::string url;  // smtp://host:587 (STARTTLS) or smtps://host:465
    std::string user;
    std::string password;
    std::string from;  // a bare address or "Name <address>"
};

class SmtpMailer : public Mailer {
public:
    SmtpMailer(SmtpSettings settings, const Clock& clock)
        : m_settings(std::move(settings)), m_clock(clock) {}

    /// Sends one message over an encrypted connection (STARTTLS or smtps), so that neither the
    /// mail nor the credentials cross the network in the clear; only a server on this machine
    /// may be spoken to in plain text.
    Result<void> send(const MailMessage& message) override;

private:
    SmtpSettings m_settings;
    const Clock& m_clock;
};

/// Whether mail to this SMTP URL must be encrypted: always, unless its host is this machine
/// (localhost, 127.0.0.0/8 or [::1]), where a relay often listens without TLS.
bool requires_tls(const std::string& url);

/// The bare address inside "Name <address>", or the text itself.
std::string envelope_address(const std::string& from);

}  // namespace vespane::server
