// RFC 6265 parsing, storage and retrieval of cookies.
#include "cookies/cookie-jar.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <unordered_map>

#include "cookies/public-suffix.h"
#include "vespane/ascii-text.h"

namespace vespane::desktop {
namespace {

// Turns Set-Cookie text into Cookie records and picks the ones to send with a request. store()
// parses the header without regard to the URL, settles domain and path against the request, and
// only then takes the lock to compare with the list and change it. The free functions keep no
// state; the shared state is the vector behind m_mutex, and the _locked methods expect their
// caller to hold that lock. The order of the list carries meaning: replacing in place and
// appending keep it in order of first arrival, which eviction and the header's ordering rely on.
bool iequals(std::string_view a, std::string_view b) { return ascii_lower(a) == ascii_lower(b); }

bool is_ip_address(std::string_view host) {
    if (host.starts_with('[')) return true;
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
    });
}

// Max-Age: an optional "-" then digits only; anything else leaves the attribute out.
std::optional<std::int64_t> parse_max_age(std::string_view value) {
    if (value.empty()) return std::nullopt;
    bool negative = value.front() == '-';
    std::string_view digits = negative ? value.substr(1) : value;
    if (digits.empty() && negative) return std::nullopt;
    if (!std::isdigit(static_cast<unsigned char>(value.front())) && !negative) return std::nullopt;
    std::int64_t result = 0;
    // Growth stops once the result reaches this limit, so the multiplication cannot overflow: the
    // last value allowed to grow is below max / 10 - 10. Later digits are still checked, so a huge
    // number saturates while "99x" is refused.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        if (result < kLimit) result = result * 10 + (c - '0');
    }
    return negative ? -result : result;
}

// An unknown value gives an empty string, which also wipes a SameSite value set earlier in the
// same header.
std::string normalize_same_site(std::string_view value) {
    std::string v = ascii_lower(value);
    if (v == "strict") return "Strict";
    if (v == "lax") return "Lax";
    if (v == "none") return "None";
    return {};
}

// Runs once per attribute in header order, so a later duplicate overwrites an earlier one. An
// unreadable Expires or Max-Age, or an empty Domain, leaves the earlier value standing. Unknown
// names are ignored.
void apply_attribute(Cookie& cookie, std::string_view name, std::string_view value) {
    if (iequals(name, "expires")) {
        if (auto time = parse_cookie_date(value)) cookie.expires_attribute = *time;
    } else if (iequals(name, "max-age")) {
        if (auto seconds = parse_max_age(value)) cookie.max_age_attribute = *seconds;
    } else if (iequals(name, "domain")) {
        if (value.empty()) return;
        // One leading dot is dropped: ".Example.com" becomes "example.com". A lone "." becomes an
        // empty attribute, which store() later turns into a host-only cookie.
        if (value.front() == '.') value.remove_prefix(1);
        cookie.domain_attribute = ascii_lower(value);
    } else if (iequals(name, "path")) {
        // A path not starting with "/" clears any earlier Path, so store() falls back to
        // default_path().
        if (value.empty() || value.front() != '/')
            cookie.path_attribute.reset();
        else
            cookie.path_attribute = std::string(value);
    } else if (iequals(name, "secure")) {
        cookie.secure = true;
    } else if (iequals(name, "httponly")) {
        cookie.http_only = true;
    } else if (iequals(name, "samesite")) {
        cookie.same_site = normalize_same_site(value);
    } else if (iequals(name, "partitioned")) {
        cookie.partitioned = true;
    }
}

// An age of zero or less gives the lowest time, so the cookie is already expired and store()
// treats it as a deletion. The cap is tested by subtraction because now + seconds could overflow
// for the near-maximum ages parse_max_age() can return.
UnixTime expiry_after(UnixTime now, std::int64_t seconds) {
    if (seconds <= 0) return std::numeric_limits<UnixTime>::min();
    if (seconds >= kMaxCookieTime - now) return kMaxCookieTime;
    return now + seconds;
}

// RFC 6265 section 5.1.4: the directory of the request path.
std::string default_path(std::string_view request_path) {
    if (request_path.empty() || request_path.front() != '/') return "/";
    size_t last = request_path.rfind('/');
    if (last == 0) return "/";
    return std::string(request_path.substr(0, last));
}

// The domain kind is part of the identity, so a host-only and a suffix cookie of the same name,
// domain and path live side by side. identity_key() must compare the same fields, or load() and
// store() would disagree on what a duplicate is.
bool same_identity(const Cookie& a, const Cookie& b) {
    return a.name == b.name && a.domain == b.domain && a.path == b.path &&
           a.domain_kind == b.domain_kind;
}

// The same identity as one text (names, domains and paths hold no NUL).
std::string identity_key(const Cookie& cookie) {
    std::string key = cookie.name;
    key += '\0';
    key += cookie.domain;
    key += '\0';
    key += cookie.path;
    key += static_cast<char>('0' + static_cast<int>(cookie.domain_kind));
    return key;
}

bool cookie_matches(const Cookie& cookie, const Url& url) {
    switch (cookie.domain_kind) {
        case CookieDomainKind::HostOnly:
            if (url.host != cookie.domain) return false;
            break;
        case CookieDomainKind::Suffix:
            if (!domain_matches(url.host, cookie.domain)) return false;
            break;
        default:
            return false;
    }
    if (!path_matches(url.path, cookie.path)) return false;
    return !cookie.secure || url.is_https();
}

// RFC 6265bis: a Secure cookie is never set or replaced from an insecure answer, and an insecure
// answer cannot set a cookie that would shadow a Secure one of the same name, domain and path.
bool may_store_from(const Url& request_url, const Cookie& cookie,
                    const std::vector<Cookie>& stored) {
    // Over http, with a Secure cookie stored at path "/a", a new namesake at "/a/b" is refused,
    // while one at "/" is let in. Domains are compared in both directions, so neither a parent
    // domain nor a sub-domain gets round the check.
    if (request_url.is_https()) return true;
    if (cookie.secure) return false;
    return std::none_of(stored.begin(), stored.end(), [&](const Cookie& old) {
        return old.secure && old.name == cookie.name &&
               (domain_matches(old.domain, cookie.domain) ||
                domain_matches(cookie.domain, old.domain)) &&
               path_matches(cookie.path, old.path);
    });
}

}  // namespace

bool has_control_characters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would count as control characters.
        auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t') || u == 0x7F;
    });
}

std::optional<Cookie> parse_set_cookie(std::string_view header, UnixTime now) {
    if (has_control_characters(header)) return std::nullopt;
    size_t semicolon = header.find(';');
    std::string_view pair = header.substr(0, semicolon);
    // Only the first "=" splits the pair, so "a=b=c" gives the value "b=c".
    size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    Cookie cookie;
    cookie.name = std::string(trim_blanks(pair.substr(0, equals)));
    cookie.value = std::string(trim_blanks(pair.substr(equals + 1)));
    if (cookie.name.empty()) return std::nullopt;
    if (cookie.name.size() + cookie.value.size() > kMaxCookieNameValueBytes) return std::nullopt;
    cookie.creation_time = now;

    std::string_view rest =
        semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
    // Each pass cuts one attribute off the front. A flag such as "Secure" has no "=", so its name
    // is the whole piece and its value is empty.
    while (!rest.empty()) {
        size_t next = rest.find(';');
        std::string_view av = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        size_t eq = av.find('=');
        std::string_view name = trim_blanks(av.substr(0, eq));
        std::string_view value = eq == std::string_view::npos ? "" : trim_blanks(av.substr(eq + 1));
        if (!name.empty() && value.size() <= kMaxCookieAttributeBytes)
            apply_attribute(cookie, name, value);
    }
    // Max-Age wins over Expires whatever their order in the header. With now at 1000, "Max-Age=60"
    // gives 1060 even beside a later Expires. With neither, expires stays unset and the cookie
    // lasts for the session.
    if (cookie.max_age_attribute)
        cookie.expires = expiry_after(now, *cookie.max_age_attribute);
    else if (cookie.expires_attribute)
        cookie.expires = std::min(*cookie.expires_attribute, kMaxCookieTime);
    return cookie;
}

std::string raw_cookie(const Cookie& cookie) {
    std::string out = cookie.name + "=" + cookie.value;
    if (cookie.http_only) out += "; HttpOnly";
    if (!cookie.same_site.empty()) out += "; SameSite=" + cookie.same_site;
    if (cookie.partitioned) out += "; Partitioned";
    if (cookie.secure) out += "; Secure";
    if (cookie.path_attribute) out += "; Path=" + *cookie.path_attribute;
    if (cookie.domain_attribute) out += "; Domain=" + *cookie.domain_attribute;
    if (cookie.max_age_attribute) out += "; Max-Age=" + std::to_string(*cookie.max_age_attribute);
    if (cookie.expires_attribute) out += "; Expires=" + format_http_date(*cookie.expires_attribute);
    return out;
}

bool meets_prefix_rules(std::string_view name, bool secure, bool has_domain,
                        const std::optional<std::string>& path_attribute) {
    // Nine characters are the length of "__secure-", the longer prefix; substr() simply returns
    // less for a shorter name.
    const std::string head = ascii_lower(name.substr(0, 9));
    if (head.starts_with("__secure-")) return secure;
    if (head.starts_with("__host-")) return secure && !has_domain && path_attribute == "/";
    return true;
}

bool domain_matches(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    if (domain.empty() || is_ip_address(host)) return false;
    // The character before the suffix must be a dot: "a.example.com" matches "example.com",
    // "badexample.com" does not.
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

bool path_matches(std::string_view request_path, std::string_view cookie_path) {
    if (request_path == cookie_path) return true;
    if (!request_path.starts_with(cookie_path)) return false;
    // The index is in range because the request path starts with the cookie path and differs from
    // it, so it is longer. "/docs" covers "/docs/x" but not "/docsx".
    return cookie_path.ends_with('/') || request_path[cookie_path.size()] == '/';
}

void CookieJar::store(const Url& request_url, std::string_view set_cookie, UnixTime now) {
    auto parsed = parse_set_cookie(set_cookie, now);
    if (!parsed) return;
    Cookie cookie = std::move(*parsed);
    // Must run before the Domain attribute can be reset below, or a "__Host-" cookie sent with a
    // Domain naming its own host could pass.
    if (!meets_prefix_rules(cookie.name, cookie.secure, cookie.domain_attribute.has_value(),
                            cookie.path_attribute))
        return;
    // A public suffix ("com", "co.uk", "localhost") may only name the request host itself, and
    // then the cookie is host-only.
    if (cookie.domain_attribute && !cookie.domain_attribute->empty() &&
        is_public_suffix(*cookie.domain_attribute)) {
        if (*cookie.domain_attribute != request_url.host) return;
        cookie.domain_attribute.reset();
    }
    if (cookie.domain_attribute && !cookie.domain_attribute->empty()) {
        if (!domain_matches(request_url.host, *cookie.domain_attribute)) return;
        cookie.domain_kind = CookieDomainKind::Suffix;
        cookie.domain = *cookie.domain_attribute;
    } else {
        // Clears the empty attribute left by "Domain=.", so raw_cookie() does not write it out.
        cookie.domain_attribute.reset();
        cookie.domain_kind = CookieDomainKind::HostOnly;
        cookie.domain = request_url.host;
    }
    cookie.path_from_attribute = cookie.path_attribute.has_value();
    cookie.path = cookie.path_attribute ? *cookie.path_attribute : default_path(request_url.path);

    // One lock spans the check and the insertion, so no other thread can add a Secure cookie
    // between them.
    std::lock_guard lock(m_mutex);
    if (!may_store_from(request_url, cookie, m_cookies)) return;
    insert_locked(std::move(cookie), now);
}

void CookieJar::insert_locked(Cookie cookie, UnixTime now) {
    auto old = std::find_if(m_cookies.begin(), m_cookies.end(),
                            [&](const Cookie& c) { return same_identity(c, cookie); });
    if (cookie.expired_at(now)) {
        if (old != m_cookies.end()) m_cookies.erase(old);
        return;
    }
    if (old != m_cookies.end()) {
        // Assigning into the old slot along with the old creation time keeps the list in creation
        // order. The count does not change, so no limit needs checking.
        cookie.creation_time = old->creation_time;
        *old = std::move(cookie);
        return;
    }
    m_cookies.push_back(std::move(cookie));
    const std::string& domain = m_cookies.back().domain;
    // The count includes the cookie just added, and host-only and suffix cookies share it when
    // their domain text is equal.
    const auto same_domain = std::count_if(m_cookies.begin(), m_cookies.end(),
                                           [&](const Cookie& c) { return c.domain == domain; });
    if (static_cast<std::size_t>(same_domain) > kMaxCookiesPerDomain ||
        m_cookies.size() > kMaxCookies)
        evict_locked(now);
}

// RFC 6265bis's order: expired cookies first, then the oldest. The list is in creation order,
// so keeping the newest means walking it from the back.
void CookieJar::evict_locked(UnixTime now) {
    std::erase_if(m_cookies, [&](const Cookie& c) { return c.expired_at(now); });
    // The keys are views into the strings of m_cookies, so the list must not change while they are
    // in use: expired cookies are erased before, and survivors are moved out after the counting.
    std::unordered_map<std::string_view, std::size_t> per_domain;
    std::vector<bool> keep(m_cookies.size(), false);
    std::size_t kept = 0;
    for (std::size_t i = m_cookies.size(); i-- > 0 && kept < kMaxCookies;) {
        // A cookie over its domain's limit takes no place in the total. With 51 for one domain,
        // the walk meets the oldest last and drops that one.
        if (++per_domain[m_cookies[i].domain] > kMaxCookiesPerDomain) continue;
        keep[i] = true;
        ++kept;
    }
    std::vector<Cookie> survivors;
    survivors.reserve(kept);
    for (std::size_t i = 0; i < m_cookies.size(); ++i)
        if (keep[i]) survivors.push_back(std::move(m_cookies[i]));
    m_cookies = std::move(survivors);
}

std::string CookieJar::cookie_header(const Url& url, UnixTime now) {
    std::lock_guard lock(m_mutex);
    // Erasing must come before the pointers below are gathered, since it shifts the elements they
    // would point to.
    std::erase_if(m_cookies, [&](const Cookie& c) { return c.expired_at(now); });
    std::vector<const Cookie*> matching;
    for (const Cookie& cookie : m_cookies)
        if (cookie_matches(cookie, url)) matching.push_back(&cookie);
    // The list is in creation order, so a stable sort keeps older cookies first.
    std::stable_sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
        return a->path.size() > b->path.size();
    });
    std::string header;
    for (const Cookie* cookie : matching) {
        if (!header.empty()) header += "; ";
        header += cookie->name + "=" + cookie->value;
    }
    return header;
}

void CookieJar::load(std::vector<Cookie> cookies, UnixTime now) {
    std::lock_guard lock(m_mutex);
    // One pass with an index by identity, and the limits applied once at the end: a file of
    // many cookies loads in time linear in its length.
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < m_cookies.size(); ++i) index[identity_key(m_cookies[i])] = i;
    for (Cookie& cookie : cookies) {
        if (cookie.expired_at(now)) continue;
        // The size is the slot the cookie will take if its key is new. Nothing is erased during
        // the loop, so the stored indexes stay right.
        auto [found, added] = index.try_emplace(identity_key(cookie), m_cookies.size());
        if (added) {
            m_cookies.push_back(std::move(cookie));
            continue;
        }
        cookie.creation_time = m_cookies[found->second].creation_time;
        m_cookies[found->second] = std::move(cookie);
    }
    evict_locked(now);
}

// Filters expired cookies out of the copy without removing them from the jar.
std::vector<Cookie> CookieJar::persistent_cookies(UnixTime now) const {
    std::lock_guard lock(m_mutex);
    std::vector<Cookie> out;
    for (const Cookie& cookie : m_cookies)
        if (cookie.persistent() && !cookie.expired_at(now)) out.push_back(cookie);
    return out;
}

std::vector<Cookie> CookieJar::all() const {
    std::lock_guard lock(m_mutex);
    return m_cookies;
}

}  // namespace vespane::desktop
