// Parsing and formatting of the time texts cookies carry.
#include "cookies/cookie-date.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "vespane/ascii-text.h"

namespace vespane::desktop {
namespace {

// Converts between the date texts of cookies and seconds since 1970 in UTC. Both parsers split
// their text into calendar fields, check the time of day themselves and leave the calendar check
// and day count to make_unix_time. The formatters go the other way through civil_from_unix. The
// month names here are lower case because parse_month lowers its input before comparing.
constexpr std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Starts at Thursday because day 0, 1 January 1970, was one; a day count modulo 7 is then the
// index.
constexpr std::array<const char*, 7> kWeekdays = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};

// delimiter = %x09 / %x20-2F / %x3B-40 / %x5B-60 / %x7B-7E
bool is_delimiter(unsigned char c) {
    // The colon (0x3A) falls between two of these ranges and is no delimiter, so "10:18:14" stays
    // one token.
    return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) ||
           (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads 1 to max_digits digits from the start of text; the digits must be followed by the end
// or by a non-digit. Returns the number of digits read (0 when the rule fails).
size_t read_digits(std::string_view text, size_t min_digits, size_t max_digits, int& value) {
    size_t n = 0;
    value = 0;
    while (n < text.size() && is_digit(text[n])) {
        // A run longer than max_digits fails as a whole instead of being cut: with a maximum of 2,
        // "2021" gives 0, which keeps a year from being taken as a day.
        if (n == max_digits) return 0;
        value = value * 10 + (text[n] - '0');
        ++n;
    }
    return n >= min_digits ? n : 0;
}

// time = hms-time ( non-digit *OCTET ); hms-time = 1*2DIGIT ":" 1*2DIGIT ":" 1*2DIGIT
bool parse_time(std::string_view token, int& h, int& m, int& s) {
    size_t n = read_digits(token, 1, 2, h);
    if (n == 0 || n >= token.size() || token[n] != ':') return false;
    token.remove_prefix(n + 1);
    n = read_digits(token, 1, 2, m);
    if (n == 0 || n >= token.size() || token[n] != ':') return false;
    token.remove_prefix(n + 1);
    // Text after the seconds is accepted if it starts with a non-digit. The ranges of the three
    // numbers are left to the caller.
    return read_digits(token, 1, 2, s) != 0;
}

bool parse_month(std::string_view token, int& month) {
    if (token.size() < 3) return false;
    for (size_t i = 0; i < kMonths.size(); ++i) {
        bool same = true;
        // Only the first three letters count, so "September" matches as "sep".
        for (size_t j = 0; j < 3; ++j) same = same && ascii_lower(token[j]) == kMonths[i][j];
        if (same) {
            month = static_cast<int>(i) + 1;
            return true;
        }
    }
    return false;
}

int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the previous year and the
    // leap day comes last. For 1 January 1970, y becomes 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int year, month, day, hour, minute, second;
    int64_t days;
};

Civil civil_from_unix(UnixTime time) {
    int64_t days = time / 86400;
    int64_t rem = time % 86400;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 gives day 0 and
    // remainder -1, corrected to day -1 and 86399, which is 23:59:59 on 31 December 1969.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // Reverses days_from_civil, first shifting the count to start at 1 March of year 0 and then
    // splitting it into 400-year eras of 146097 days.
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 9 is December and 10 is January. The year goes up by
    // one for January and February.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
    return {static_cast<int>(y),
            static_cast<int>(m),
            static_cast<int>(d),
            static_cast<int>(rem / 3600),
            static_cast<int>(rem / 60 % 60),
            static_cast<int>(rem % 60),
            days};
}

}  // namespace

UnixTime unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Checks only the date; hour, minute and second are used as given, so callers must check their
// ranges first.
std::optional<UnixTime> make_unix_time(int year, int month, int day, int hour, int minute,
                                       int second) {
    if (month < 1 || month > 12 || day < 1) return std::nullopt;
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table allows 29 days in February, and the leap test then refuses the 29th in other
    // years: 2000 has one, 1900 does not.
    if (day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return std::nullopt;
    int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

std::optional<UnixTime> parse_cookie_date(std::string_view text) {
    bool found_time = false, found_day = false, found_month = false, found_year = false;
    int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_delimiter(static_cast<unsigned char>(text[i]))) ++i;
        size_t start = i;
        while (i < text.size() && !is_delimiter(static_cast<unsigned char>(text[i]))) ++i;
        std::string_view token = text.substr(start, i - start);
        if (token.empty()) continue;
        int value = 0;
        // The order of the tests decides what a number means: the first one- or two-digit token is
        // the day, and a later one can only be the year. In "Wed, 09 Jun 2021 10:18:14 GMT", 09
        // becomes the day, 2021 is too long for a day and becomes the year, and "Wed" and "GMT"
        // match nothing and are skipped.
        if (!found_time && parse_time(token, hour, minute, second)) {
            found_time = true;
        } else if (!found_day && read_digits(token, 1, 2, value)) {
            found_day = true;
            day = value;
        } else if (!found_month && parse_month(token, month)) {
            found_month = true;
        } else if (!found_year && read_digits(token, 2, 4, value)) {
            found_year = true;
            year = value;
        }
    }
    // Two-digit years map to 1970 through 2069: 94 becomes 1994 and 21 becomes 2021.
    if (found_year && year >= 70 && year <= 99) year += 1900;
    if (found_year && year >= 0 && year <= 69) year += 2000;
    if (!found_time || !found_day || !found_month || !found_year) return std::nullopt;
    if (day < 1 || day > 31 || year < 1601 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return make_unix_time(year, month, day, hour, minute, second);
}

std::string format_http_date(UnixTime time) {
    Civil c = civil_from_unix(time);
    int64_t weekday = c.days % 7;
    // The remainder is negative before 1970: day -1 gives -1, then 6, which is Wednesday.
    if (weekday < 0) weekday += 7;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                  kWeekdays[static_cast<size_t>(weekday)], c.day, kMonthNames[c.month - 1], c.year,
                  c.hour, c.minute, c.second);
    return buffer;
}

std::string format_rfc3339(UnixTime time) {
    Civil c = civil_from_unix(time);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return buffer;
}

std::optional<UnixTime> parse_rfc3339(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS[.frac](Z|+HH:MM|-HH:MM)
    auto number = [&](size_t pos, size_t len, int& out) {
        // This bounds check lets the calls below pass any position, even beyond the end of the
        // text.
        if (pos + len > text.size()) return false;
        out = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (!is_digit(text[i])) return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    // The length test runs before any direct indexing; 20 is the shortest valid form, ending in
    // "Z".
    if (!number(0, 4, y) || text.size() < 20 || text[4] != '-' || !number(5, 2, mo) ||
        text[7] != '-' || !number(8, 2, d) || (text[10] != 'T' && text[10] != 't') ||
        !number(11, 2, h) || text[13] != ':' || !number(14, 2, mi) || text[16] != ':' ||
        !number(17, 2, s))
        return std::nullopt;
    if (h > 23 || mi > 59 || s > 60) return std::nullopt;
    size_t pos = 19;
    if (text[pos] == '.') {
        ++pos;
        size_t digits = pos;
        while (pos < text.size() && is_digit(text[pos])) ++pos;
        // A point needs at least one digit after it. The fraction is then dropped, not rounded.
        if (pos == digits) return std::nullopt;
    }
    int offset = 0;
    std::string_view zone = text.substr(pos);
    if (zone == "Z" || zone == "z") {
        offset = 0;
    } else {
        int oh, om;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
            !number(pos + 1, 2, oh) || !number(pos + 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offset = (oh * 3600 + om * 60) * (zone[0] == '-' ? -1 : 1);
    }
    // A leap second has no Unix time of its own, so :60 is stored as :59.
    auto local = make_unix_time(y, mo, d, h, mi, s == 60 ? 59 : s);
    if (!local) return std::nullopt;
    // Local time is ahead of UTC by the offset, so it is subtracted: 12:00 at +02:00 is 10:00 UTC.
    return *local - offset;
}

}  // namespace vespane::desktop
