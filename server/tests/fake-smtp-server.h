// A minimal SMTP server on a loopback port for the mail delivery tests: it speaks just enough of
// the protocol for one client at a time, records every message it accepts, and can be told to
// refuse recipients.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vespane::server::testing {

struct ReceivedMail {
    std::string mail_from;                // the MAIL FROM argument, e.g. "<a@b>"
    std::vector<std::string> recipients;  // the RCPT TO arguments
    std::string data;                     // the message text up to the final "."
};

class FakeSmtpServer {
public:
    FakeSmtpServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~FakeSmtpServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }

    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    std::string url() const { return "smtp://127.0.0.1:" + std::to_string(m_port); }

    /// From now on every RCPT TO is answered "550 No such user".
    void refuse_recipients() {
        std::lock_guard lock(m_mutex);
        m_refuse = true;
    }

    /// Waits (up to 10 s) until `n` messages were accepted; returns all accepted so far.
    std::vector<ReceivedMail> wait_for(size_t n) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_mails.size() >= n; });
        return m_mails;
    }

    /// The messages accepted so far.
    std::vector<ReceivedMail> received() {
        std::lock_guard lock(m_mutex);
        return m_mails;
    }

private:
    void serve() {
        for (;;) {
            int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0) return;
            converse(client);
            ::close(client);
        }
    }

    static void reply(int client, const std::string& line) {
        std::string text = line + "\r\n";
        (void)::send(client, text.data(), text.size(), MSG_NOSIGNAL);
    }

    // One line without its CRLF, or false when the client went away.
    bool read_line(int client, std::string& line) {
        for (;;) {
            size_t end = m_buffer.find("\r\n");
            if (end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 2);
                return true;
            }
            char chunk[4096];
            ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    void converse(int client) {
        m_buffer.clear();
        ReceivedMail mail;
        reply(client, "220 fake.test ESMTP");
        std::string line;
        while (read_line(client, line)) {
            std::string verb = line.substr(0, line.find(' '));
            for (char& c : verb) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            if (verb == "EHLO" || verb == "HELO") {
                reply(client, "250 fake.test");
            } else if (verb == "MAIL") {
                mail = {};
                mail.mail_from = line.substr(line.find(':') + 1);
                reply(client, "250 OK");
            } else if (verb == "RCPT") {
                bool refuse;
                {
                    std::lock_guard lock(m_mutex);
                    refuse = m_refuse;
                }
                if (refuse) {
                    reply(client, "550 No such user");
                } else {
                    mail.recipients.push_back(line.substr(line.find(':') + 1));
                    reply(client, "250 OK");
                }
            } else if (verb == "DATA") {
                reply(client, "354 End data with <CR><LF>.<CR><LF>");
                while (read_line(client, line) && line != ".") mail.data += line + "\r\n";
                reply(client, "250 OK: queued");
                std::lock_guard lock(m_mutex);
                m_mails.push_back(mail);
                m_changed.notify_all();
            } else if (verb == "QUIT") {
                reply(client, "221 Bye");
                return;
            } else {
                reply(client, "250 OK");
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::string m_buffer;  // used by the server thread only
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ReceivedMail> m_mails;
    bool m_refuse = false;
    std::thread m_thread;
};

}  // namespace vespane::server::testing
