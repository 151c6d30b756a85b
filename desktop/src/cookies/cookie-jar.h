// The RFC 6265 cookie store shared by the HTTP client and the cookies.json save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookies/cookie-date.h"
#include "http/url.h"

namespace vespane::desktop {

/// How a cookie's domain was set: `HostOnly` (no Domain attribute, sent to that host only),
/// `Suffix` (Domain attribute: that domain and its sub-domains), or the two forms a stored
/// file may carry that never match a request.
enum class CookieDomainKind { HostOnly, Suffix, NotPresent, Empty };

struct Cookie {
    std::string name;
    std::string value;
    CookieDomainKind domain_kind = CookieDomainKind::HostOnly;
    std::string domain;  // lower case, no leading dot
    std::string path;
    bool path_from_attribute = false;
    std::optional<UnixTime> expires;  // nothing for a session cookie
    UnixTime creation_time = 0;
    bool secure = false;
    bool http_only = false;
    bool partitioned = false;
    std::string same_site;  // "Strict", "Lax", "None" or empty

    // The Domain, Max-Age and Expires attributes as received, kept for the raw form.
    std::optional<std::string> domain_attribute;
    std::optional<std::int64_t> max_age_attribute;
    std::optional<UnixTime> expires_attribute;
    std::optional<std::string> path_attribute;

    bool persistent() const { return expires.has_value(); }
    bool expired_at(UnixTime now) const { return expires && *expires <= now; }
};

/// RFC 6265bis limits: a cookie's name and value together, and one attribute's value (a longer
/// attribute is ignored, a longer cookie refused); RFC 6265's counts a jar keeps at the least,
/// per domain field and in all, past which the oldest make room.
inline constexpr std::size_t kMaxCookieNameValueBytes = 4096;
inline constexpr std::size_t kMaxCookieAttributeBytes = 1024;
inline constexpr std::size_t kMaxCookiesPerDomain = 50;
inline constexpr std::size_t kMaxCookies = 3000;

/// True when the text holds a control character other than tab (NUL, CR, LF and the like).
bool has_control_characters(std::string_view text);

/// Parses one Set-Cookie value (RFC 6265 section 5.2) received at `now`, without deciding
/// domain and path: those need the request URL. Nothing when the value is ignored, as one
/// holding a control character other than tab is (RFC 6265bis).
std::optional<Cookie> parse_set_cookie(std::string_view header, UnixTime now);

/// The cookie in Set-Cookie form with the attributes it was received with, in a fixed order:
/// HttpOnly, SameSite, Partitioned, Secure, Path, Domain, Max-Age, Expires.
std::string raw_cookie(const Cookie& cookie);

/// RFC 6265bis name prefixes (any letter case): "__Secure-" needs Secure; "__Host-" needs
/// Secure, no Domain attribute and a Path attribute of "/".
bool meets_prefix_rules(std::string_view name, bool secure, bool has_domain,
                        const std::optional<std::string>& path_attribute);

/// RFC 6265 section 5.1.3: does `host` domain-match `domain`?
bool domain_matches(std::string_view host, std::string_view domain);

/// RFC 6265 section 5.1.4: does the request path path-match the cookie path?
bool path_matches(std::string_view request_path, std::string_view cookie_path);

/// The cookie store. Thread-safe: one lock guards the cookie list.
class CookieJar {
public:
    /// Stores one Set-Cookie value received in the response to `request_url` (RFC 6265
    /// section 5.3): replaces a cookie of the same name, domain and path, keeping its creation
    /// time; an already-expired cookie only removes its older namesake. A Domain attribute
    /// naming a public suffix counts only as the request host itself; an http answer cannot set
    /// or shadow a Secure cookie, and the name prefixes and size limits apply (RFC 6265bis).
    /// Past kMaxCookiesPerDomain or kMaxCookies, expired cookies and then the oldest go.
    void store(const Url& request_url, std::string_view set_cookie, UnixTime now = unix_now());

    /// The Cookie header value for a request to `url` ("" when no cookie matches): matching
    /// cookies, longer paths first, then older first, joined by "; ". Drops expired cookies.
    std::string cookie_header(const Url& url, UnixTime now = unix_now());

    /// Adds cookies read from a file, skipping those expired at `now`; a later namesake
    /// replaces an earlier one, and past the counts the earliest go. Linear in the count.
    void load(std::vector<Cookie> cookies, UnixTime now = unix_now());

    /// The persistent cookies not yet expired at `now`, in storage order.
    std::vector<Cookie> persistent_cookies(UnixTime now = unix_now()) const;

    /// Every cookie held, expired or not (for tests and diagnostics).
    std::vector<Cookie> all() const;

private:
    void insert_locked(Cookie cookie, UnixTime now);
    void evict_locked(UnixTime now);

    mutable std::mutex m_mutex;  // guards m_cookies
    std::vector<Cookie> m_cookies;
};

}  // namespace vespane::desktop
