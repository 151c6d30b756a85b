// Semantic-version parsing and precedence.
#include "update/version.h"

#include <algorithm>
#include <cctype>

namespace vespane::desktop {
namespace {

// Decides whether an offered version should replace the running one. Text goes through
// parse_version, which rejects malformed input with an empty optional, and compare_versions then
// orders two parsed values; the two yes/no checks build on both and treat unparsable text as "no".
// The comparison relies on the parser having refused leading zeros. Everything here works on its
// arguments alone, without shared state.
bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

std::optional<std::uint64_t> parse_number(std::string_view text) {
    // Nineteen digits is the longest length that always fits: 9999999999999999999 is below 2^64,
    // while some 20-digit numbers are not. "0" passes, "01" does not.
    if (!all_digits(text) || (text.size() > 1 && text.front() == '0') || text.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

bool valid_identifier(std::string_view id) {
    if (id.empty()) return false;
    if (!std::all_of(id.begin(), id.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        }))
        return false;
    // The leading-zero rule holds for purely numeric identifiers only: "01" is refused, "0" and
    // "01a" are accepted.
    return !all_digits(id) || id.size() == 1 || id.front() != '0';
}

// Keeps empty parts, so "a..b" gives three and empty text gives one. Callers rely on that to
// refuse stray dots. The views point into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

int compare_identifiers(std::string_view a, std::string_view b) {
    bool a_num = all_digits(a), b_num = all_digits(b);
    if (a_num && b_num) {
        // Without leading zeros the longer number is the larger, so "9" ranks below "10".
        // Comparing text avoids overflow, as these identifiers have no length limit.
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    if (a_num != b_num) return a_num ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

std::optional<SemanticVersion> parse_version(std::string_view text) {
    if (text.starts_with('v')) text.remove_prefix(1);
    // Build metadata is cut off first because it may contain "-": in "1.0.0+a-b" the dash starts
    // no pre-release.
    size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        for (std::string_view id : split(text.substr(plus + 1), '.'))
            if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
                }))
                return std::nullopt;
        text = text.substr(0, plus);
    }
    SemanticVersion version;
    // Only the first dash separates; later ones belong to the identifiers, so "1.0.0-x-y" has the
    // single identifier "x-y".
    size_t dash = text.find('-');
    if (dash != std::string_view::npos) {
        for (std::string_view id : split(text.substr(dash + 1), '.')) {
            if (!valid_identifier(id)) return std::nullopt;
            version.prerelease.emplace_back(id);
        }
        text = text.substr(0, dash);
    }
    auto numbers = split(text, '.');
    if (numbers.size() != 3) return std::nullopt;
    auto major = parse_number(numbers[0]), minor = parse_number(numbers[1]),
         patch = parse_number(numbers[2]);
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

int compare_versions(const SemanticVersion& a, const SemanticVersion& b) {
    if (a.major != b.major) return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
    if (a.prerelease.empty() != b.prerelease.empty()) return a.prerelease.empty() ? 1 : -1;
    for (size_t i = 0; i < std::min(a.prerelease.size(), b.prerelease.size()); ++i)
        if (int c = compare_identifiers(a.prerelease[i], b.prerelease[i]); c != 0) return c;
    if (a.prerelease.size() == b.prerelease.size()) return 0;
    // With all shared identifiers equal, the longer list wins: 1.0.0-rc is lower than 1.0.0-rc.1.
    return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

bool is_newer_version(std::string_view offered, std::string_view current) {
    auto a = parse_version(offered), b = parse_version(current);
    return a && b && compare_versions(*a, *b) > 0;
}

bool is_offered_update(std::string_view offered, std::string_view current) {
    if (!is_newer_version(offered, current)) return false;
    // Both optionals hold a value, since is_newer_version has already parsed the same texts.
    // Running 2.4.4 is not offered 2.5.0-rc.1, but 2.5.0-beta is.
    return parse_version(offered)->prerelease.empty() ||
           !parse_version(current)->prerelease.empty();
}

}  // namespace vespane::desktop
