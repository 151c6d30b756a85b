// Session cookie parsing and writing.
#include "http/api/session-cookie.h"

#include "domain/sessions.h"
#include "vespane/ascii-text.h"

namespace vespane::server {

// Walks the pairs between semicolons and returns the first match. In "theme=dark;
// vespane_session=abc" the first pair ends at 10, the next starts at 11, and after trimming its
// '=' is at 15, which leaves "abc".
std::optional<std::string> session_token_from(const std::string& header) {
    size_t pos = 0;
    while (pos <= header.size()) {
        size_t end = header.find(';', pos);
        if (end == std::string::npos) end = header.size();
        std::string_view pair = trim_whitespace(std::string_view(header).substr(pos, end - pos));
        size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.compare(0, eq, kSessionCookie) == 0 &&
            eq == std::char_traits<char>::length(kSessionCookie)) {
            return std::string(pair.substr(eq + 1));
        }
        // At the last pair `end` is the header's size, so this step moves past it and ends the
        // loop.
        pos = end + 1;
    }
    return std::nullopt;
}

namespace {
std::string attributes(long max_age, bool secure) {
    std::string out =
        "; Path=/; Max-Age=" + std::to_string(max_age) + "; HttpOnly; SameSite=Strict";
    if (secure) out += "; Secure";
    return out;
}
}  // namespace

std::string session_cookie(const std::string& token, bool secure) {
    return std::string(kSessionCookie) + "=" + token +
           attributes(kSessionLifetimeMs / 1000, secure);
}

// Shares the name and Path of session_cookie, which a browser needs to match the stored cookie;
// Max-Age=0 then removes it.
std::string expired_session_cookie(bool secure) {
    return std::string(kSessionCookie) + "=" + attributes(0, secure);
}

}  // namespace vespane::server
