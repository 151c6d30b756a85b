// Writes each mail as one .eml file in the outbox folder.
#include "mail/outbox-mailer.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "domain/support/secrets.h"

namespace vespane::server {

Result<void> OutboxMailer::send(const MailMessage& message) {
    std::error_code ec;
    // The result is not checked here: without the folder the file below cannot be opened, and the
    // check after writing returns the error.
    std::filesystem::create_directories(m_folder, ec);
    int64_t now = m_clock.now_ms();
    // The same id goes into the file name and the Message-ID, so a file can be matched to its
    // mail.
    std::string id = random_token().substr(0, 12);
    std::string name = std::to_string(now) + "-" + id + ".eml";
    std::filesystem::path temp = m_folder / ("." + name + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary);
        out << render_mail(message, m_from, now, id + "@vespane");
        if (!out) return Error{"Could not write to the mail outbox"};
    }
    // The inner scope has closed the file by now. Both names are in one folder, so the rename
    // stays within one file system.
    std::filesystem::rename(temp, m_folder / name, ec);
    if (ec) return Error{"Could not write to the mail outbox"};
    std::cout << "mail written to outbox/" << name;
    if (!message.link.empty()) std::cout << " link: " << message.link;
    std::cout << std::endl;
    return {};
}

}  // namespace vespane::server
