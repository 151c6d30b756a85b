// Percent-decoding of request paths, and the syntax of Host values.
#include "http/transport/request-target.h"

#include "vespane/ascii-text.h"

namespace vespane::server {

namespace {
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Has '%' among the accepted characters but no space, '/', '@' or bracket, so "a b" and
// "user@host" fail in is_valid_host.
bool is_name_char(char c) {
    static constexpr std::string_view kOthers = "-._~!$&'()*+,;=%";
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           kOthers.find(c) != std::string_view::npos;
}

bool is_literal_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// The path part of "http://authority/path": RFC 9112 asks servers to accept this form too.
std::optional<std::string_view> path_of_absolute_form(std::string_view target) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (target.size() < scheme.size() || ascii_lower(target.substr(0, scheme.size())) != scheme)
            continue;
        std::string_view rest = target.substr(scheme.size());
        size_t path_start = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, path_start);
        // With nothing returned, decoded_path keeps the full target, which starts with 'h' and so
        // fails its leading-slash test.
        if (!is_valid_host(authority)) return std::nullopt;
        // A query or fragment directly after the authority means an empty path, which counts as
        // "/". The literal has static storage, so the returned view stays valid.
        if (path_start == std::string_view::npos || rest[path_start] != '/') return "/";
        return rest.substr(path_start);
    }
    return std::nullopt;
}
}  // namespace

bool is_valid_host(std::string_view value) {
    if (!value.empty() && value.front() == '[') {
        size_t close = value.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        for (char c : value.substr(1, close - 1))
            if (!is_literal_char(c)) return false;
        value = value.substr(close + 1);
    } else {
        // Without a colon, find gives npos and substr takes the whole value, leaving nothing for
        // the port check below.
        std::string_view host = value.substr(0, value.find(':'));
        value = value.substr(host.size());
        if (host.empty()) return false;
        for (char c : host)
            if (!is_name_char(c)) return false;
    }
    if (value.empty()) return true;
    if (value.front() != ':') return false;
    for (char c : value.substr(1))
        if (!is_digit(c)) return false;
    // The value is now a colon and digits, so six characters allow five digits; a lone colon
    // passes as an empty port.
    return value.size() <= 6;
}

std::optional<std::string> decoded_path(std::string_view target) {
    if (auto path = path_of_absolute_form(target)) target = *path;
    if (target.empty() || target.front() != '/') return std::nullopt;
    // Cut before decoding, so that an escaped "%3F" becomes a '?' inside the path instead of
    // ending it.
    target = target.substr(0, target.find_first_of("?#"));
    std::string path;
    path.reserve(target.size());
    for (size_t i = 0; i < target.size(); ++i) {
        if (target[i] != '%') {
            path += target[i];
            continue;
        }
        // Both digits must exist: in "/a%2" the '%' is at 2 and the size is 4, so 2 + 2 >= 4
        // refuses it.
        if (i + 2 >= target.size()) return std::nullopt;
        int high = hex_value(target[i + 1]);
        int low = hex_value(target[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%20" gives 2 * 16 + 0 = 32, a space. Decoded bytes are not scanned again, so "%2541"
        // ends as "%41".
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

}  // namespace vespane::server
