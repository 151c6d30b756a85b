// The public suffix list (Debian's publicsuffix data through libpsl), for the cookie jar: a
// cookie's Domain attribute must not name a suffix under which anyone can register a name.
#pragma once

#include <string_view>

namespace vespane::desktop {

/// True when `domain` (lower case, no leading dot) is a public suffix such as "com", "co.uk"
/// or "github.io"; unlisted top-level names ("localhost") count as suffixes too. The list is
/// read once, on first use; without it every single-label name counts as a suffix.
bool is_public_suffix(std::string_view domain);

}  // namespace vespane::desktop
