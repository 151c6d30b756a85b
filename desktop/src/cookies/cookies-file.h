// The cookie jar file cookies.json: one compact JSON object per line for each persistent cookie.
//
// Each line: {"raw_cookie":"<Set-Cookie form>","path":["/",true],"domain":{"HostOnly":"host"},
// "expires":{"AtUtc":"2027-01-01T00:00:00Z"}}. "domain" may also be {"Suffix":"domain"},
// "NotPresent" or "Empty"; "expires" may be "SessionEnd" (never written, accepted on reading).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookies/cookie-jar.h"
#include "vespane/result.h"

namespace vespane::desktop {

/// A file larger than this was not written by a jar within its limits: it is damaged.
inline constexpr std::uintmax_t kMaxCookiesFileBytes = 16 << 20;

/// One line of the file (without its "\n") for a cookie.
std::string cookie_to_line(const Cookie& cookie);

/// Reads one line back; nothing when it is not valid UTF-8, nests deeper than a cookie line
/// needs, is not a cookie object, holds a control character in a cookie's text, gives a
/// public suffix as a cookie's domain, or is a cookie the jar would refuse (size, prefixes).
/// Name, value and flags come from raw_cookie; path, domain and expiry from the other keys.
std::optional<Cookie> cookie_from_line(std::string_view line);

/// The whole file's text for the given cookies.
std::string cookies_to_text(const std::vector<Cookie>& cookies);

/// Parses a whole file: every line must be a cookie, and there are at most kMaxCookies lines
/// (the most the jar writes), otherwise the result is an empty list.
/// A "\r" before "\n" is dropped; an empty text is an empty jar.
std::vector<Cookie> cookies_from_text(std::string_view text);

/// Reads the file; a missing, unreadable or damaged file, or one larger than
/// kMaxCookiesFileBytes, gives an empty list.
std::vector<Cookie> read_cookies_file(const std::filesystem::path& path);

/// Replaces the file atomically: the text goes to a new file in the same folder, readable by
/// its owner only (mode 0600), which is flushed to disk and renamed over the old one.
Result<void> write_cookies_file(const std::filesystem::path& path,
                                const std::vector<Cookie>& cookies);

/// The same for a text already made by `cookies_to_text`.
Result<void> write_cookies_text(const std::filesystem::path& path, std::string_view text);

}  // namespace vespane::desktop
