// Counts events per key in fixed time windows, to refuse bursts of login attempts and mail.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "domain/support/clock.h"

namespace vespane::server {

struct RateLimit {
    int max_events;
    int64_t window_ms;
};

/// The current window of a key: events counted in it and the time until it ends.
struct WindowState {
    int count = 0;
    int64_t remaining_ms = 0;
};

/// Thread-safe. Keys are opaque texts chosen by the caller, e.g. "login-ip:127.0.0.1".
class RateLimiter {
public:
    explicit RateLimiter(const Clock& clock) : m_clock(clock) {}

    /// Records one event and reports whether it was still within the limit, in one step, so
    /// that simultaneous requests cannot all pass the check before any of them is counted.
    bool take(const std::string& key, RateLimit limit);

    /// The events counted for the key in its current window, recording none.
    int count(const std::string& key, RateLimit limit);

    /// Takes back one event recorded by take() (an attempt that turned out to be allowed).
    void give_back(const std::string& key);

    /// The key's window as it stands now, without counting an event; empty when none is open.
    WindowState peek(const std::string& key, RateLimit limit);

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
