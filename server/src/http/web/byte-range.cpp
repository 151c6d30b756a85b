// Reading "bytes=first-last", "bytes=first-" and "bytes=-suffix".
#include "http/web/byte-range.h"

#include <charconv>
#include <optional>

namespace vespane::server {

namespace {
// Accepts plain decimal digits filling the whole text. from_chars takes no leading space or plus
// sign, and reports overflow as an error, so an oversized number counts as unreadable.
std::optional<uint64_t> number(std::string_view text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

ByteRangeAnswer suffix(std::string_view text, uint64_t size) {
    auto count = number(text);
    if (!count) return {};
    if (*count == 0 || size == 0) return {ByteRangeAnswer::kUnsatisfiable};
    // A suffix longer than the file means all of it: 5000 of 1000 bytes gives offset 0, length
    // 1000.
    uint64_t length = std::min(*count, size);
    return {ByteRangeAnswer::kPart, size - length, length};
}
}  // namespace

ByteRangeAnswer answer_range(std::string_view range, uint64_t size) {
    constexpr std::string_view kUnit = "bytes=";
    if (range.substr(0, kUnit.size()) != kUnit) return {};
    std::string_view spec = range.substr(kUnit.size());
    if (spec.find(',') != std::string_view::npos) return {};
    size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return {};
    if (dash == 0) return suffix(spec.substr(1), size);
    auto first = number(spec.substr(0, dash));
    if (!first) return {};
    // Avoids wrapping below zero for an empty file, which the check of the first byte then reports
    // as unsatisfiable.
    uint64_t last = size == 0 ? 0 : size - 1;
    if (dash + 1 < spec.size()) {
        auto given = number(spec.substr(dash + 1));
        if (!given || *given < *first) return {};
        last = std::min(*given, last);
    }
    if (*first >= size) return {ByteRangeAnswer::kUnsatisfiable};
    // Both ends are inclusive, hence the 1: "900-5000" of 1000 bytes has its last byte cut to 999,
    // giving length 100. Here last is at least first, so the length is never 0.
    return {ByteRangeAnswer::kPart, *first, last - *first + 1};
}

}  // namespace vespane::server
