// E-mail address handling: trimming, the case-insensitive key, and a plausibility check.
#pragma once

#include <string>
#include <string_view>

namespace vespane::server {

/// The text without leading and trailing ASCII white space.
std::string trim(std::string_view text);

/// The key under which an address is looked up: trimmed and ASCII lower case.
std::string email_key(std::string_view address);

/// Whether a trimmed address looks deliverable: one "@" with text on both sides, a dot in the
/// domain, at most 254 characters; no white space, control characters or line separators, and
/// none of the characters of other address forms (groups, display names, comments, quoted
/// parts, address literals). Anything that passes is also safe in a mail header.
bool is_plausible_email(std::string_view address);

/// Whether UTF-8 text is one line of printable text: no control characters (C0, DEL, C1) and
/// no line or paragraph separators, so that it cannot start a new line in a mail or a log.
bool is_single_line_text(std::string_view utf8);

/// Number of Unicode code points in UTF-8 text (what a user counts as characters).
size_t character_count(std::string_view utf8);

}  // namespace vespane::server
