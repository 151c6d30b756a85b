// Text that stands in a JSON string as it is, without escapes: printable ASCII other than the
// quote and the backslash. Base64, the form of every encrypted copy, is such text.
#pragma once

#include <string_view>

namespace vespane::server {

inline bool is_verbatim_json_text(std::string_view text) {
    bool verbatim = true;
    // No early exit: a plain loop over the bytes compiles to vector code.
    for (char c : text) verbatim &= c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
    return verbatim;
}

}  // namespace vespane::server
