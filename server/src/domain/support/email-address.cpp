// E-mail address handling: trimming, the case-insensitive key, and a plausibility check.
#include "domain/support/email-address.h"

#include <algorithm>

#include "vespane/ascii-text.h"

namespace vespane::server {

// Normalises and checks text typed by users. The checks work on bytes, reading UTF-8 sequences
// only where a character matters, and expect input that is already trimmed, since a leading or
// trailing space fails the address check.
std::string trim(std::string_view text) { return std::string(trim_whitespace(text)); }

std::string email_key(std::string_view address) { return ascii_lower(trim_whitespace(address)); }

bool is_plausible_email(std::string_view address) {
    if (address.empty() || address.size() > 254 || !is_single_line_text(address)) return false;
    static constexpr std::string_view kOtherForms = "<>,;:()[]\"\\";
    for (unsigned char c : address) {
        if (c <= 0x20 || kOtherForms.find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 ||
        address.find('@', at + 1) != std::string_view::npos)
        return false;
    std::string_view domain = address.substr(at + 1);
    size_t dot = domain.find('.');
    // The first test guards the last: back() must not be called on the empty domain of "anna@". A
    // dot at position 0, as in "a@.org", is refused.
    return dot != std::string_view::npos && dot > 0 && domain.back() != '.';
}

bool is_single_line_text(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7f) return false;
        // Reads 0 past the end, so a sequence cut short matches neither pattern below.
        auto next = [&](size_t k) {
            return i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
        };
        if (c == 0xc2 && next(1) >= 0x80 && next(1) <= 0x9f) return false;  // U+0080..U+009F
        if (c == 0xe2 && next(1) == 0x80 && (next(2) == 0xa8 || next(2) == 0xa9))
            return false;  // U+2028, U+2029
    }
    return true;
}

size_t character_count(std::string_view utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // Skips continuation bytes (binary 10xxxxxx), so "é", stored as C3 A9, counts once.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace vespane::server
