// The service base URL the program talks to: the built-in one, or VESPANE_SERVICE_URL.
#pragma once

#include <string>
#include <string_view>

#include "vespane/result.h"

namespace vespane::desktop {

/// Checks a base URL and returns it without trailing slashes. https is required, except that
/// plain http is accepted for loopback hosts (localhost, 127.0.0.0/8, [::1]). User info, a
/// query or a fragment is refused.
Result<std::string> check_service_url(std::string_view url);

/// The base URL at start: `env_value` (the VESPANE_SERVICE_URL variable, may be null) when set
/// and not empty, otherwise `built_in`; then checked as above.
Result<std::string> resolve_service_url(std::string_view built_in, const char* env_value);

}  // namespace vespane::desktop
