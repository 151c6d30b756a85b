// System clock and the movable clock of test builds.
#include "domain/support/clock.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace vespane::server {

// Supplies the time in milliseconds, from the system clock alone or with an offset added. The
// environment is consulted only in builds that define VESPANE_TEST_CLOCK.
int64_t SystemClock::now_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t ShiftedClock::now_ms() const {
    int64_t offset_seconds = 0;
    std::ifstream in(m_offset_file);
    if (in) in >> offset_seconds;
    // Also catches an empty file or text that is not a number. An offset of 3600 adds 3,600,000
    // ms.
    if (!in) offset_seconds = 0;
    return SystemClock().now_ms() + offset_seconds * 1000;
}

namespace {
const char* test_clock_file() {
#ifdef VESPANE_TEST_CLOCK
    const char* file = std::getenv("VESPANE_TEST_CLOCK_FILE");
    // A variable set to an empty string counts as unset.
    if (file && *file) return file;
#endif
    return nullptr;
}
}  // namespace

bool test_clock_active() { return test_clock_file() != nullptr; }

std::unique_ptr<Clock> make_clock() {
    if (const char* file = test_clock_file()) return std::make_unique<ShiftedClock>(file);
    return std::make_unique<SystemClock>();
}

}  // namespace vespane::server
