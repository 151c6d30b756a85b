// One log line per request: method, path without query or tokens, status, milliseconds.
#pragma once

#include <string>
#include <string_view>

namespace vespane::server {

/// The request path as it may be logged: the token segments of share and viewer paths are
/// replaced by ":token".
std::string loggable_path(const std::string& path);

/// `text` with control characters, backslashes and bytes outside ASCII written as \\xNN, so
/// that a logged value can never start a line of its own or pass for another field.
std::string escaped_for_log(std::string_view text);

/// Writes the log line of a finished request to standard output.
void log_request(const std::string& method, const std::string& path, int status,
                 double milliseconds);

}  // namespace vespane::server
