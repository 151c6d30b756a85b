// Connection counting.
#include "http/transport/connection-limits.h"

namespace vespane::server {

ConnectionLimits::ConnectionLimits(size_t total, size_t per_address, std::string exempt)
    : m_total_cap(total), m_per_address_cap(per_address), m_exempt(std::move(exempt)) {}

// Checks and counts under one lock, so two threads cannot both take the last slot.
ConnectionLimits::Slot ConnectionLimits::try_open(const std::string& address) {
    {
        std::lock_guard lock(m_mutex);
        if (m_total >= m_total_cap) return nullptr;
        size_t& mine = m_per_address[address];
        if (address != m_exempt && mine >= m_per_address_cap) {
            // The look-up above created this entry; with a per-address cap of 0 it would otherwise
            // stay behind unused.
            if (mine == 0) m_per_address.erase(address);
            return nullptr;
        }
        ++mine;
        ++m_total;
    }
    // Built after the lock is released, because a failing shared_ptr constructor runs the deleter,
    // and close() takes the same mutex. The deleter uses `this`, so the limits must outlive their
    // slots.
    return Slot(this, [this, address](void*) { close(address); });
}

void ConnectionLimits::close(const std::string& address) {
    std::lock_guard lock(m_mutex);
    --m_total;
    auto it = m_per_address.find(address);
    if (it != m_per_address.end() && --it->second == 0) m_per_address.erase(it);
}

}  // namespace vespane::server
