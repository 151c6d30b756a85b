// A raw client connection for tests that send requests byte by byte or in pieces.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace vespane::server::testing {

// One raw client connection with a receive time-out.
class Connection {
public:
    explicit Connection(int port, double timeout_s = 15) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        timeval wait{static_cast<long>(timeout_s),
                     static_cast<long>((timeout_s - static_cast<long>(timeout_s)) * 1e6)};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Connection() { close(m_fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return m_connected; }

    /// False once the service has closed or reset the connection.
    bool send_text(const std::string& text) {
        size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    /// What one receive brings: "" after the time-out or once the service closed the connection.
    std::string read_some() {
        char buffer[65536];
        ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
    }

    /// Everything received until the service closes the connection or the time-out passes.
    std::string read_all() {
        std::string answer;
        char buffer[65536];
        for (ssize_t n; (n = recv(m_fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
        return answer;
    }

    /// Whether the service closed the connection (rather than the time-out passing).
    bool closed_by_service() {
        char buffer[4096];
        for (;;) {
            ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n == 0) return true;
            if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
        }
    }

private:
    int m_fd;
    bool m_connected = false;
};

}  // namespace vespane::server::testing
