// Counts open connections in total and per client address, refusing those over the caps.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vespane::server {

class ConnectionLimits {
public:
    /// `exempt` (may be empty) is an address without a per-address cap: the trusted proxy,
    /// which carries every client's connections.
    ConnectionLimits(size_t total, size_t per_address, std::string exempt);

    /// A held connection slot; the slot is given back when the last copy is destroyed.
    using Slot = std::shared_ptr<void>;

    /// A slot for a new connection from `address`, or null when a cap is reached.
    Slot try_open(const std::string& address);

private:
    void close(const std::string& address);

    size_t m_total_cap;
    size_t m_per_address_cap;
    std::string m_exempt;
    std::mutex m_mutex;  // guards m_total and m_per_address
    size_t m_total = 0;
    std::unordered_map<std::string, size_t> m_per_address;
};

}  // namespace vespane::server
