// Decoding of response bodies to UTF-8 text by the charset their Content-Type names.
#pragma once

#include <string>
#include <string_view>

namespace vespane::desktop {

/// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

/// The charset parameter of a Content-Type value, lower case and unquoted ("" when none).
std::string charset_of(std::string_view content_type);

/// Decodes bytes named by a charset label to UTF-8. UTF-8 is used for an empty or unknown
/// label; ISO-8859-1, US-ASCII and their aliases decode as Windows-1252, as browsers do.
/// A UTF-8 byte order mark is dropped. Bytes that cannot be decoded become U+FFFD.
std::string decode_text(std::string_view bytes, std::string_view charset);

}  // namespace vespane::desktop
