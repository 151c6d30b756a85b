// Counts events per key in fixed time windows, to refuse bursts of login failures and mail.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "clock.h"

namespace vespane::server {

struct RateLimit {
    int max_events;
    int64_t window_ms;
};

/// Thread-safe. Keys are opaque texts chosen by the caller, e.g. "login-ip:127.0.0.1".
class RateLimiter {
public:
    explicit RateLimiter(const Clock& clock) : m_clock(clock) {}

    /// Whether the key has room for one more event within its current window.
    bool allows(const std::string& key, RateLimit limit);

    /// Records one event for the key.
    void record(const std::string& key, RateLimit limit);

    /// Records one event and reports whether it was still within the limit.
    bool take(const std::string& key, RateLimit limit);

    /// Forgets the key's events (after a successful login, say).
    void clear(const std::string& key);

private:
    struct Window {
        int64_t start_ms;
        int count;
    };
    Window& window_for(const std::string& key, RateLimit limit, int64_t now);
    void drop_stale(int64_t now);

    const Clock& m_clock;
    std::mutex m_mutex;  // guards m_windows
    std::unordered_map<std::string, Window> m_windows;
};

}  // namespace vespane::server
