// Text that stands in a JSON string as it is, without escapes: printable ASCII other than the
// quote and the backslash. Base64, the form of every encrypted copy, is such text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vespane::server {

namespace verbatim_detail {
inline constexpr uint64_t kOnes = 0x0101010101010101;
inline constexpr uint64_t kHighBits = 0x8080808080808080;

/// Nonzero when some byte of `word` is zero.
inline uint64_t any_zero_byte(uint64_t word) { return (word - kOnes) & ~word & kHighBits; }

/// Nonzero when some byte of `word` is below 0x20, above 0x7e, a quote or a backslash.
inline uint64_t any_escaped_byte(uint64_t word) {
    uint64_t control = (word - kOnes * 0x20) & ~word & kHighBits;
    uint64_t beyond_ascii = ((word + kOnes) | word) & kHighBits;
    return control | beyond_ascii | any_zero_byte(word ^ (kOnes * '"')) |
           any_zero_byte(word ^ (kOnes * '\\'));
}
}  // namespace verbatim_detail

inline bool is_verbatim_json_text(std::string_view text) {
    // Eight bytes at a time: a megabyte of Base64 is checked on every upload.
    uint64_t escaped = 0;
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        escaped |= verbatim_detail::any_escaped_byte(word);
    }
    for (; at < text.size(); ++at) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        escaped |= c < 0x20 || c > 0x7e || c == '"' || c == '\\';
    }
    return escaped == 0;
}

}  // namespace vespane::server
