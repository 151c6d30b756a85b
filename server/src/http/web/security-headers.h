// Headers every answer carries, and those of the pages.
#pragma once

#include <string>
#include <vector>

#include "http/message.h"

namespace vespane::server {

/// The Content-Security-Policy of the pages: everything from our own origin only, and no page
/// may frame them; scripts may also come from, and requests go to, the `outside_origins` that
/// the operator allowed for an analytics tag.
std::string page_policy(const std::vector<std::string>& outside_origins);

/// Adds nosniff to every answer; HSTS when the service is reached over https; `policy` to HTML
/// answers; no Referer from the share viewer (its address holds the share token).
void add_security_headers(Response& response, const std::string& request_path, bool https,
                          const std::string& policy);

}  // namespace vespane::server
