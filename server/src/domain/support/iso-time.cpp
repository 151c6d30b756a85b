// ISO 8601 and mail date texts from epoch milliseconds.
#include "domain/support/iso-time.h"

#include <cstdio>
#include <ctime>

namespace vespane::server {

namespace {
// Split into UTC calendar parts. gmtime_r fills the caller's own struct, so concurrent calls share
// no buffer.
std::tm utc_parts(int64_t epoch_ms) {
    int64_t seconds = epoch_ms / 1000;
    // Division rounds toward zero, so times before 1970 need rounding down: -1 ms gives 0, then
    // -1, which is 23:59:59.
    if (epoch_ms % 1000 < 0) seconds -= 1;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    return parts;
}
}  // namespace

std::string iso_time(int64_t epoch_ms) {
    std::tm p = utc_parts(epoch_ms);
    // Brings a negative remainder into 0 to 999: -1 becomes 999.
    int ms = static_cast<int>(((epoch_ms % 1000) + 1000) % 1000);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.tm_year + 1900,
                  p.tm_mon + 1, p.tm_mday, p.tm_hour, p.tm_min, p.tm_sec, ms);
    return text;
}

std::string mail_date(int64_t epoch_ms) {
    std::tm p = utc_parts(epoch_ms);
    char text[48];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &p);
    return text;
}

}  // namespace vespane::server
