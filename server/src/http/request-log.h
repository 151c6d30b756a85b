// One log line per request: method, path without query or tokens, status, milliseconds.
#pragma once

#include <httplib.h>

#include <string>

namespace vespane::server {

/// The request path as it may be logged: the token segments of share and viewer paths are
/// replaced by ":token".
std::string loggable_path(const std::string& path);

/// Remembers when the current request started (called first for every request, on its thread).
void mark_request_start();

/// Writes the log line of a finished request to standard output.
void log_request(const httplib::Request& req, const httplib::Response& res);

}  // namespace vespane::server
