// The service's notion of "now", behind an interface so that expiry can be tested.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vespane::server {

class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since the Unix epoch.
    virtual int64_t now_ms() const = 0;
};

class SystemClock : public Clock {
public:
    int64_t now_ms() const override;
};

/// The system clock shifted by a number of seconds read from a file at every call (a missing or
/// unreadable file means no shift). Lets the API tests move time forward in a running service.
class ShiftedClock : public Clock {
public:
    explicit ShiftedClock(std::string offset_file) : m_offset_file(std::move(offset_file)) {}
    int64_t now_ms() const override;

private:
    std::string m_offset_file;
};

/// The clock of this build: the shifted clock when the build allows a test clock and
/// VESPANE_TEST_CLOCK_FILE is set, else the system clock.
std::unique_ptr<Clock> make_clock();

/// Whether make_clock() returns a shifted clock in this process.
bool test_clock_active();

}  // namespace vespane::server
