// Request log lines.
#include "http/transport/request-log.h"

#include <cstdio>

namespace vespane::server {

namespace {
// Replaces everything after the prefix, further segments included: "/shared/abc/x" becomes
// "/shared/:token". A path equal to the prefix has no token and stays as it is.
std::string replace_after(const std::string& path, std::string_view prefix) {
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return path;
    return std::string(prefix) + ":token";
}
}  // namespace

std::string loggable_path(const std::string& path) {
    std::string out = replace_after(path, "/api/share/view/");
    if (out != path) return out;
    return replace_after(path, "/shared/");
}

std::string escaped_for_log(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Space is escaped too, since it separates the fields of a line: "a b" becomes "a\x20b".
        if (c > 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        // Four characters such as \x0a and the terminating NUL.
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", c);
        out += escape;
    }
    return out;
}

void log_request(const std::string& method, const std::string& path, int status,
                 double milliseconds) {
    char figure[32];
    std::snprintf(figure, sizeof figure, " %d %.1fms\n", status, milliseconds);
    std::string line =
        escaped_for_log(method) + " " + escaped_for_log(loggable_path(path)) + figure;
    // Written in one call, so that lines logged by several threads do not mix.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace vespane::server
