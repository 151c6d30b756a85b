// Delivers mail as .eml files in a folder, for installations without SMTP.
#pragma once

#include <filesystem>

#include "domain/support/clock.h"
#include "mail/mail.h"

namespace vespane::server {

class OutboxMailer : public Mailer {
public:
    OutboxMailer(std::filesystem::path folder, std::string from, const Clock& clock)
        : m_folder(std::move(folder)), m_from(std::move(from)), m_clock(clock) {}

    /// Writes "<time>-<random>.eml" (written under a temporary name, then renamed, so a reader
    /// never sees half a file) and logs the file name and the message's link.
    Result<void> send(const MailMessage& message) override;

private:
    std::filesystem::path m_folder;
    std::string m_from;
    const Clock& m_clock;
};

}  // namespace vespane::server
