// Parsing and resolving of the absolute URLs the HTTP client follows.
#include "http/url.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "vespane/ascii-text.h"

namespace vespane::desktop {
namespace {

// Splits absolute URLs into a Url and resolves redirect targets against one. parse_url cuts the
// text from the outside in: scheme, fragment, authority, port, then path and query. resolve_url
// hands references that name a host to parse_url and builds the rest from the base, passing new
// paths through remove_dot_segments. The functions work on their arguments alone, and a malformed
// URL comes back as an Error.
int default_port(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

Error bad_url(std::string_view text) { return Error{"invalid URL: " + std::string(text)}; }

bool valid_host_char(char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '%';
}

}  // namespace

std::string Url::origin() const {
    std::string out = scheme + "://" + host;
    if (port != default_port(scheme)) out += ":" + std::to_string(port);
    return out;
}

std::string Url::text() const { return origin() + path + (query.empty() ? "" : "?" + query); }

Result<Url> parse_url(std::string_view text) {
    Url url;
    size_t colon = text.find("://");
    if (colon == std::string_view::npos) return bad_url(text);
    url.scheme = ascii_lower(text.substr(0, colon));
    if (url.scheme != "http" && url.scheme != "https") return bad_url(text);
    std::string_view rest = text.substr(colon + 3);
    // The fragment goes first, so a "/" or "?" inside it cannot be taken for the end of the
    // authority.
    rest = rest.substr(0, rest.find('#'));
    size_t authority_end = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authority_end);
    std::string_view tail =
        authority_end == std::string_view::npos ? "" : rest.substr(authority_end);
    // User names and passwords in a URL are refused, not skipped.
    if (authority.find('@') != std::string_view::npos) return bad_url(text);

    std::string_view host = authority;
    std::string_view port;
    // An IPv6 address has colons of its own, so the port is looked for only after "]". The host
    // keeps its brackets, the form is_loopback_host compares with.
    if (authority.starts_with('[')) {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return bad_url(text);
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return bad_url(text);
        if (!after.empty()) port = after.substr(1);
    } else {
        size_t port_colon = authority.rfind(':');
        if (port_colon != std::string_view::npos) {
            host = authority.substr(0, port_colon);
            port = authority.substr(port_colon + 1);
        }
        // A second colon stays in the host and fails here: "a:b:80" leaves "a:b". The empty host
        // needs its own test, as all_of accepts it.
        if (host.empty() || !std::all_of(host.begin(), host.end(), valid_host_char))
            return bad_url(text);
    }
    url.host = ascii_lower(host);
    url.port = default_port(url.scheme);
    if (!port.empty()) {
        // The end check refuses "80x"; the lower bound also catches a minus sign, which from_chars
        // accepts.
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), url.port);
        if (ec != std::errc() || end != port.data() + port.size() || url.port < 1 ||
            url.port > 65535)
            return bad_url(text);
    }
    size_t question = tail.find('?');
    url.path = std::string(tail.substr(0, question));
    if (question != std::string_view::npos) url.query = std::string(tail.substr(question + 1));
    if (url.path.empty()) url.path = "/";
    return url;
}

Result<Url> resolve_url(const Url& base, std::string_view reference) {
    reference = reference.substr(0, reference.find('#'));
    if (reference.find("://") != std::string_view::npos &&
        reference.find("://") < reference.find_first_of("/?"))
        return parse_url(reference);
    if (reference.starts_with("//")) return parse_url(base.scheme + ":" + std::string(reference));

    Url url = base;
    size_t question = reference.find('?');
    std::string_view path = reference.substr(0, question);
    url.query = question == std::string_view::npos ? std::string()
                                                   : std::string(reference.substr(question + 1));
    // "?x=1" keeps the base path and replaces the query; an empty reference keeps both.
    if (path.empty()) {
        if (question == std::string_view::npos) url.query = base.query;
        return url;
    }
    if (path.starts_with('/')) {
        url.path = remove_dot_segments(path);
        return url;
    }
    // Replaces what follows the last slash of the base: "/a/b" with "c" gives "/a/c".
    std::string merged = base.path.substr(0, base.path.rfind('/') + 1) + std::string(path);
    url.path = remove_dot_segments(merged);
    return url;
}

std::string remove_dot_segments(std::string_view path) {
    std::vector<std::string_view> out;
    // Skips the leading slash, which the path must have.
    size_t start = 1;
    bool trailing_slash = false;
    // With <= the empty segment after a final slash is still pushed, so "/a/" keeps its slash.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        trailing_slash = false;
        if (segment == "..") {
            // A ".." above the root is ignored: "/../a" gives "/a".
            if (!out.empty()) out.pop_back();
            trailing_slash = true;
        } else if (segment == ".") {
            trailing_slash = true;
        } else {
            out.push_back(segment);
        }
        start = end + 1;
    }
    std::string result;
    for (auto segment : out) result += "/" + std::string(segment);
    // A path ending in a dot segment names a folder: "/a/b/.." gives "/a/".
    if (trailing_slash || result.empty()) result += "/";
    return result;
}

std::string percent_decode(std::string_view text) {
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An incomplete or non-hex escape is copied as it stands. Decoding is a single pass, so
        // "%2541" gives "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) && hex(text[i + 2])) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool is_loopback_host(std::string_view host) {
    if (host == "localhost" || host.ends_with(".localhost") || host == "[::1]") return true;
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

}  // namespace vespane::desktop
