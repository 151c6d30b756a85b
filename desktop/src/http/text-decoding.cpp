// UTF-8 validation and repair, and the single-byte Windows-1252 decoder.
#include "http/text-decoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "vespane/ascii-text.h"

namespace vespane::desktop {
namespace {

// Turns the bytes of a response into UTF-8 text. decode_text picks the decoder: a byte order mark
// outranks the label, the Windows-1252 aliases go through a table, and other labels fall back to
// UTF-8. utf8_sequence judges one sequence at a time by the sign of its result; is_valid_utf8
// stops at the first negative one, while decode_utf8 puts this replacement character there and
// goes on. The functions keep no state between calls.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of bytes, or the length of its maximal
// invalid prefix negated (at least 1), following the WHATWG decoder's error handling.
int utf8_sequence(std::string_view bytes) {
    // The cast is needed because char may be signed. Callers must pass at least one byte.
    auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t lead = b(0);
    if (lead < 0x80) return 1;
    int need;
    uint8_t lower = 0x80, upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        need = 1;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        // These limits narrow the second byte only. E0 80 and F0 80 would begin overlong forms, ED
        // A0 a surrogate, and F4 90 a code point above U+10FFFF.
        if (lead == 0xE0) lower = 0xA0;
        if (lead == 0xED) upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0) lower = 0x90;
        if (lead == 0xF4) upper = 0x8F;
    } else {
        // A stray continuation byte, C0, C1, or F5 and above cannot start a sequence.
        return -1;
    }
    for (int i = 1; i <= need; ++i) {
        // Text cut off in mid-sequence: a final E2 82 gives -2, so both bytes become one
        // replacement.
        if (static_cast<size_t>(i) >= bytes.size()) return -i;
        uint8_t c = b(static_cast<size_t>(i));
        // The offending byte is not counted and gets read again as a lead: E2 41 gives -1, and the
        // "A" survives.
        if (c < lower || c > upper) return -i;
        lower = 0x80;
        upper = 0xBF;
    }
    return need + 1;
}

std::string decode_utf8(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        int n = utf8_sequence(bytes);
        if (n > 0) {
            out.append(bytes.substr(0, static_cast<size_t>(n)));
            bytes.remove_prefix(static_cast<size_t>(n));
        } else {
            out.append(kReplacement);
            bytes.remove_prefix(static_cast<size_t>(-n));
        }
    }
    return out;
}

// Code points of bytes 0x80 to 0x9F in Windows-1252 (undefined ones map to the C1 control).
constexpr std::array<uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, enough up to U+FFFF, which the 16-bit table cannot exceed. 0x20AC
// becomes E2 82 AC.
void append_code_point(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string decode_windows_1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto byte = static_cast<uint8_t>(c);
        // Outside 0x80 to 0x9F the byte value is the code point itself, as in Latin-1.
        uint32_t cp = byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte;
        append_code_point(out, cp);
    }
    return out;
}

// Compares exactly, so the label must already be in lower case.
bool is_windows_1252_label(std::string_view label) {
    static constexpr std::array<std::string_view, 17> kLabels = {
        "ansi_x3.4-1968", "ascii",           "cp1252",     "cp819",     "csisolatin1",
        "ibm819",         "iso-8859-1",      "iso-ir-100", "iso8859-1", "iso88591",
        "iso_8859-1",     "iso_8859-1:1987", "l1",         "latin1",    "us-ascii",
        "windows-1252",   "x-cp1252"};
    return std::find(kLabels.begin(), kLabels.end(), label) != kLabels.end();
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        int n = utf8_sequence(bytes);
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string charset_of(std::string_view content_type) {
    size_t semicolon = content_type.find(';');
    while (semicolon != std::string_view::npos) {
        // Cuts off the media type first, then one parameter per round; `semicolon` is moved on
        // before each `continue`, so the loop ends after the last one. `text/html;
        // charset="UTF-8"` gives "utf-8", and the first charset wins.
        content_type.remove_prefix(semicolon + 1);
        semicolon = content_type.find(';');
        std::string_view parameter = trim_blanks(content_type.substr(0, semicolon));
        size_t equals = parameter.find('=');
        if (equals == std::string_view::npos) continue;
        if (ascii_lower(trim_blanks(parameter.substr(0, equals))) != "charset") continue;
        std::string_view value = trim_blanks(parameter.substr(equals + 1));
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return ascii_lower(trim_blanks(value));
    }
    return {};
}

std::string decode_text(std::string_view bytes, std::string_view charset) {
    // Checked before the label, so a body with the mark is read as UTF-8 even when its header says
    // latin1.
    if (bytes.starts_with("\xEF\xBB\xBF")) return decode_utf8(bytes);
    if (is_windows_1252_label(ascii_lower(charset))) return decode_windows_1252(bytes);
    return decode_utf8(bytes);
}

}  // namespace vespane::desktop
