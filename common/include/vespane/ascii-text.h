// ASCII text helpers shared by both programs. Header names, schemes, hosts, cookie attributes and
// mail addresses compare without regard to ASCII case, never by the process's locale.
#pragma once

#include <string>
#include <string_view>

namespace vespane {

/// `c` with A–Z turned into a–z; every other byte unchanged.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

/// `text` with A–Z turned into a–z; every other byte unchanged.
inline std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

/// `text` without leading and trailing spaces and tabs (HTTP's optional whitespace).
constexpr std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

/// `text` without leading and trailing ASCII whitespace (space, \t, \n, \v, \f, \r).
constexpr std::string_view trim_whitespace(std::string_view text) {
    constexpr std::string_view kWhitespace = " \t\n\v\f\r";
    while (!text.empty() && kWhitespace.find(text.front()) != std::string_view::npos) {
        text.remove_prefix(1);
    }
    while (!text.empty() && kWhitespace.find(text.back()) != std::string_view::npos) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace vespane
