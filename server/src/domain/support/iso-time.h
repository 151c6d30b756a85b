// ISO 8601 UTC time texts with milliseconds, as the pages store and compare them.
#pragma once

#include <cstdint>
#include <string>

namespace vespane::server {

/// "2025-01-05T09:03:07.042Z" for milliseconds since the Unix epoch.
std::string iso_time(int64_t epoch_ms);

/// "Sun, 05 Jan 2025 09:03:07 +0000", the date form of mail headers (RFC 5322).
std::string mail_date(int64_t epoch_ms);

}  // namespace vespane::server
