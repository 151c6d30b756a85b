// The registered reason phrases of HTTP status codes.
#pragma once

#include <string_view>

namespace vespane::desktop {

/// The standard reason phrase for a status code ("OK", "Not Found", "I'm a teapot"), or ""
/// when the code has none.
std::string_view status_text(int status);

}  // namespace vespane::desktop
