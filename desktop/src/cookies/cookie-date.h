// Time texts used by cookies: the RFC 6265 cookie-date parser, HTTP dates and RFC 3339 times.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vespane::desktop {

/// Seconds since the Unix epoch, UTC. Cookie times are kept to the second.
using UnixTime = std::int64_t;

/// The latest time a cookie may expire at (9999-12-31T23:59:59Z): later values are clamped to it.
inline constexpr UnixTime kMaxCookieTime = 253402300799;

UnixTime unix_now();

/// Parses an Expires attribute value with the algorithm of RFC 6265 section 5.1.1.
/// Returns nothing when the text is not a cookie date.
std::optional<UnixTime> parse_cookie_date(std::string_view text);

/// "Sun, 06 Nov 1994 08:49:37 GMT"
std::string format_http_date(UnixTime time);

/// "1994-11-06T08:49:37Z"
std::string format_rfc3339(UnixTime time);

/// Parses an RFC 3339 date-time ("Z" or a numeric offset, optional fraction, which is dropped).
std::optional<UnixTime> parse_rfc3339(std::string_view text);

/// Seconds since the epoch for a UTC civil time; nothing when the date does not exist.
std::optional<UnixTime> make_unix_time(int year, int month, int day, int hour, int minute,
                                       int second);

}  // namespace vespane::desktop
