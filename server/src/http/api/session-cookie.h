// The session cookie: reading it from a Cookie header and writing Set-Cookie values.
#pragma once

#include <optional>
#include <string>

namespace vespane::server {

inline constexpr const char* kSessionCookie = "vespane_session";

/// The session token in a Cookie header value, if one is there.
std::optional<std::string> session_token_from(const std::string& cookie_header);

/// Set-Cookie value that stores the token for 30 days.
std::string session_cookie(const std::string& token, bool secure);

/// Set-Cookie value that makes the browser forget the session cookie.
std::string expired_session_cookie(bool secure);

}  // namespace vespane::server
