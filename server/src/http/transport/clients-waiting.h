// Which client addresses have a job waiting in a queue, so that one with a job already waiting
// is not taken for a client without recent failures: a flood's first guesses come before any of
// them has failed.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace vespane::server {

class ClientsWaiting {
public:
    /// Counts one more waiting job of `client`; returns whether it had one waiting already.
    bool add(const std::string& client) {
        std::lock_guard lock(m_mutex);
        return m_waiting[client]++ > 0;
    }

    /// Counts one waiting job of `client` fewer (it started, or was never queued).
    void remove(const std::string& client) {
        std::lock_guard lock(m_mutex);
        auto it = m_waiting.find(client);
        if (it != m_waiting.end() && --it->second == 0) m_waiting.erase(it);
    }

private:
    std::mutex m_mutex;  // guards m_waiting
    std::unordered_map<std::string, int> m_waiting;
};

}  // namespace vespane::server
