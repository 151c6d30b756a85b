// Refusing state-changing requests that another site's page made the browser send.
#pragma once

#include <string>
#include <string_view>

#include "http/message.h"

namespace vespane::server {

/// The origin ("scheme://host[:port]", lower case, default port left out) of a base URL.
std::string origin_of(std::string_view url);

/// Whether a request changes state (any method but GET, HEAD and OPTIONS) and a browser marked
/// it as coming from elsewhere: an Origin other than `own_origin`, or Sec-Fetch-Site
/// "cross-site" or "same-site". A request without either header (the desktop program, tools)
/// passes.
bool is_forged_write(const Request& request, std::string_view own_origin);

}  // namespace vespane::server
