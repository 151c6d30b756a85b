// The memory that request bodies and answers may hold together, over all connections: past it a
// request is refused at once rather than let the process grow until the system kills it.
#pragma once

#include <atomic>
#include <cstddef>

namespace vespane::server {

class MemoryBudget {
public:
    explicit MemoryBudget(size_t bytes) : m_limit(bytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    /// Bytes held under the budget by one request; given back when it is destroyed or reset.
    /// Used by one connection at a time.
    class Share {
    public:
        Share() = default;
        explicit Share(MemoryBudget& budget) : m_budget(&budget) {}
        ~Share() { reset(); }
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        /// Grows the share to `bytes` in total when the budget has room; false leaves it as is.
        [[nodiscard]] bool grow_to(size_t bytes) {
            if (bytes <= m_bytes) return true;
            if (!m_budget->take(bytes - m_bytes)) return false;
            m_bytes = bytes;
            return true;
        }

        void reset() {
            if (m_bytes > 0) m_budget->m_used.fetch_sub(m_bytes);
            m_bytes = 0;
        }

    private:
        MemoryBudget* m_budget = nullptr;
        size_t m_bytes = 0;
    };

private:
    bool take(size_t bytes) {
        size_t used = m_used.load();
        do {
            if (used + bytes > m_limit) return false;
        } while (!m_used.compare_exchange_weak(used, used + bytes));
        return true;
    }

    const size_t m_limit;
    std::atomic<size_t> m_used{0};
};

}  // namespace vespane::server
