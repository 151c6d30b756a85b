// Fixed-window event counters per key.
#include "domain/support/rate-limiter.h"

namespace vespane::server {

namespace {
// Windows are at most this long, so older entries can be dropped when the table grows.
constexpr int64_t kLongestWindowMs = 24LL * 3600 * 1000;
constexpr size_t kPruneAbove = 100000;
}  // namespace

// Finds or opens the key's window and restarts it when it has ended. The caller must hold m_mutex
// and use the reference under that same lock.
RateLimiter::Window& RateLimiter::window_for(const std::string& key, RateLimit limit, int64_t now) {
    // Pruning comes before the lookup, since erasing afterwards could remove the very entry whose
    // reference is returned.
    if (m_windows.size() > kPruneAbove) drop_stale(now);
    Window& w = m_windows.try_emplace(key, Window{now, 0}).first->second;
    // The end is exclusive: a window of 60000 ms is over once exactly 60000 ms have passed. A
    // clock set back also restarts it.
    if (now - w.start_ms >= limit.window_ms || now < w.start_ms) w = Window{now, 0};
    return w;
}

void RateLimiter::drop_stale(int64_t now) {
    std::erase_if(m_windows, [now](const auto& entry) {
        return now - entry.second.start_ms >= kLongestWindowMs;
    });
}

bool RateLimiter::take(const std::string& key, RateLimit limit) {
    std::lock_guard lock(m_mutex);
    Window& w = window_for(key, limit, m_clock.now_ms());
    // A refused event is not counted, so the count stops at max_events.
    if (w.count >= limit.max_events) return false;
    w.count += 1;
    return true;
}

int RateLimiter::count(const std::string& key, RateLimit limit) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(key);
    if (it == m_windows.end()) return 0;
    int64_t now = m_clock.now_ms();
    if (now - it->second.start_ms >= limit.window_ms || now < it->second.start_ms) return 0;
    return it->second.count;
}

void RateLimiter::give_back(const std::string& key) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(key);
    // An unknown key is left alone and the count does not drop below zero.
    if (it != m_windows.end() && it->second.count > 0) it->second.count -= 1;
}

WindowState RateLimiter::peek(const std::string& key, RateLimit limit) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(key);
    int64_t now = m_clock.now_ms();
    if (it == m_windows.end()) return {};
    const Window& w = it->second;
    if (now - w.start_ms >= limit.window_ms || now < w.start_ms) return {};
    // Opened at 1000000 with 60000 ms and read at 1010000, 50000 ms remain.
    return {w.count, w.start_ms + limit.window_ms - now};
}

void RateLimiter::clear(const std::string& key) {
    std::lock_guard lock(m_mutex);
    m_windows.erase(key);
}

}  // namespace vespane::server
