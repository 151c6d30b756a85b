// Headers every answer carries, and those of the pages.
#pragma once

#include <string>

#include "http/message.h"

namespace vespane::server {

/// The Content-Security-Policy of the pages: everything from our own origin only, and no page
/// may frame them.
extern const char* const kPagePolicy;

/// Adds nosniff to every answer; HSTS when the service is reached over https; the page policy
/// to HTML answers; no Referer from the share viewer (its address holds the share token).
void add_security_headers(Response& response, const std::string& request_path, bool https);

}  // namespace vespane::server
