// A small absolute-URL type for the HTTP client and the cookie jar: http and https only.
#pragma once

#include <string>
#include <string_view>

#include "vespane/result.h"

namespace vespane::desktop {

struct Url {
    std::string scheme;  // lower case: "http" or "https"
    std::string host;    // lower case; IPv6 literals keep their brackets
    int port = 0;        // explicit or the scheme's default
    std::string path;    // begins with "/"
    std::string query;   // without the "?"; empty when absent

    bool is_https() const { return scheme == "https"; }
    /// scheme://host[:port] with the port left out when it is the scheme's default.
    std::string origin() const;
    /// The full text without fragment: origin, path and "?query" when a query exists.
    std::string text() const;
};

/// Parses an absolute http or https URL; the fragment is dropped. User info is refused.
Result<Url> parse_url(std::string_view text);

/// Resolves a Location value against the URL it came from (absolute, scheme-relative,
/// absolute-path or relative-path references; "." and ".." segments of relative paths).
Result<Url> resolve_url(const Url& base, std::string_view reference);

/// Removes "." and ".." segments from an absolute path (RFC 3986 section 5.2.4), as HTTP
/// clients do before sending it.
std::string remove_dot_segments(std::string_view path);

/// Decodes "%XX" escapes (two hex digits); any other "%" stays as it is.
std::string percent_decode(std::string_view text);

/// True for "localhost" (and its sub-domains), 127.0.0.0/8 and [::1].
bool is_loopback_host(std::string_view host);

}  // namespace vespane::desktop
