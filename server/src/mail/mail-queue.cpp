// The mail thread, and the domain's mails handed to it.
#include "mail/mail-queue.h"

#include <iostream>

namespace vespane::server {

// The thread starts during construction and uses the mutex, the queue and the stop flag at once.
// It is safe only while m_thread is declared last, since members are initialised in declaration
// order.
MailQueue::MailQueue(std::unique_ptr<Mailer> mailer)
    : m_mailer(std::move(mailer)), m_thread([this] { run(); }) {}

MailQueue::~MailQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // Waits until run() has tried each queued mail, so destruction can take as long as those
    // sends.
    m_thread.join();
}

void MailQueue::post(MailMessage message) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(message));
    }
    m_wake.notify_one();
}

void MailQueue::send_verification(const std::string& to, const std::string& first_name,
                                  const std::string& link) {
    post(verification_mail(to, first_name, link));
}

void MailQueue::send_password_reset(const std::string& to, const std::string& first_name,
                                    const std::string& link) {
    post(reset_mail(to, first_name, link));
}

void MailQueue::send_feedback(const std::string& to, const std::string& message,
                              const std::string& name, const std::string& email) {
    post(feedback_mail(to, message, name, email));
}

void MailQueue::run() {
    for (;;) {
        MailMessage message;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // An empty queue after the wait means stopping. With mails left, the loop goes on even
            // when stopping, which drains the queue.
            if (m_queue.empty()) return;
            message = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Sent after the lock is released, so a slow delivery does not hold up post(). A failed
        // mail is logged and not queued again.
        auto sent = m_mailer->send(message);
        if (!sent) std::cerr << "mail not sent: " << sent.error().message << std::endl;
    }
}

}  // namespace vespane::server
