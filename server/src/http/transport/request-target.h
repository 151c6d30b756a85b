// The path of a request target (query dropped, percent escapes decoded) and the checks of a Host
// value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vespane::server {

/// The decoded path of an origin-form target ("/a%20b?x=1" gives "/a b") or of an absolute-form
/// one ("http://host/a" gives "/a", "http://host" gives "/"), or nothing when the target has
/// neither form or holds a broken escape.
std::optional<std::string> decoded_path(std::string_view target);

/// Whether `value` is a Host field value of RFC 9110: a registered name, an IPv4 address or an
/// IP literal in brackets, with an optional port; no user part, no spaces, never empty.
bool is_valid_host(std::string_view value);

}  // namespace vespane::server
