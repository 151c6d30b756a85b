// The path of a request target: query dropped, percent escapes decoded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vespane::server {

/// The decoded path of an origin-form target ("/a%20b?x=1" gives "/a b"), or nothing when the
/// target does not start with "/" or holds a broken escape.
std::optional<std::string> decoded_path(std::string_view target);

}  // namespace vespane::server
