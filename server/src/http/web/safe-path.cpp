// Request path to file path, refusing every way out of the served folder.
#include "http/web/safe-path.h"

#include <system_error>

namespace vespane::server {

namespace {
bool is_safe_segment(std::string_view segment) {
    if (segment == "." || segment == "..") return false;
    if (!segment.empty() && segment.front() == '.' && segment != ".well-known") return false;
    // The unsigned type matters: with a signed char, UTF-8 bytes from 0x80 up would be negative
    // and be refused as control characters.
    for (unsigned char c : segment)
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    return true;
}

// Compares component by component, because a plain string prefix would place "/srv/web-old" inside
// "/srv/web".
bool is_inside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        if (r->empty()) continue;  // trailing separator of the root
        if (c == candidate.end() || *r != *c) return false;
    }
    return true;
}
}  // namespace

std::optional<std::filesystem::path> resolve_under(const std::filesystem::path& root,
                                                   std::string_view relative) {
    std::filesystem::path result;
    size_t pos = 0;
    while (pos <= relative.size()) {
        size_t end = relative.find('/', pos);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view segment = relative.substr(pos, end - pos);
        // Skipping empty segments drops leading, doubled and trailing slashes. The path built here
        // therefore stays relative; joining an absolute one to the root below would replace the
        // root.
        if (!segment.empty()) {
            if (!is_safe_segment(segment)) return std::nullopt;
            result /= std::string(segment);
        }
        pos = end + 1;
    }
    std::error_code ec;
    auto real_root = std::filesystem::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    // Resolves symbolic links in the part of the path that exists, so a link leading out shows up
    // in the is_inside check. A missing tail is no error.
    auto real = std::filesystem::weakly_canonical(real_root / result, ec);
    if (ec || !is_inside(real_root, real)) return std::nullopt;
    return real;
}

}  // namespace vespane::server
