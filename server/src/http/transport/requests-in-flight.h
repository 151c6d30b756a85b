// Counts the requests between their head and their answer, so that a stopping server can let
// them finish while it no longer waits for idle connections.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace vespane::server {

class RequestsInFlight {
public:
    /// Held while one request is read, run and answered; the count drops when the last copy goes.
    using Token = std::shared_ptr<void>;

    Token begin() {
        m_count.fetch_add(1);
        return Token(this, [](RequestsInFlight* self) { self->m_count.fetch_sub(1); });
    }

    size_t count() const { return m_count.load(); }

private:
    std::atomic<size_t> m_count{0};
};

}  // namespace vespane::server
