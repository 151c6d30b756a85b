// The domain's outgoing mail: each mail is written here and sent on a thread of its own, so that
// requests never wait for (or reveal) mail delivery.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "domain/outgoing-mail.h"
#include "mail/mail.h"

namespace vespane::server {

class MailQueue : public OutgoingMail {
public:
    explicit MailQueue(std::unique_ptr<Mailer> mailer);
    /// Delivers what is still queued, then stops the thread.
    ~MailQueue();
    MailQueue(const MailQueue&) = delete;
    MailQueue& operator=(const MailQueue&) = delete;

    void send_verification(const std::string& to, const std::string& first_name,
                           const std::string& link) override;
    void send_password_reset(const std::string& to, const std::string& first_name,
                             const std::string& link) override;
    void send_feedback(const std::string& to, const std::string& message, const std::string& name,
                       const std::string& email) override;

private:
    /// Queues a message; failures are logged by the mail thread (without the message's link).
    void post(MailMessage message);
    void run();

    std::unique_ptr<Mailer> m_mailer;  // used by the mail thread only
    std::mutex m_mutex;                // guards m_queue and m_stopping
    std::condition_variable m_wake;
    std::deque<MailMessage> m_queue;
    bool m_stopping = false;
    std::thread m_thread;  // the mail thread
};

}  // namespace vespane::server
