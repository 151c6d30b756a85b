// Reading and atomic writing of cookies.json.
#include "cookies/cookies-file.h"

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/atomic-file.h"
#include "cookies/public-suffix.h"
#include "http/text-decoding.h"

namespace vespane::desktop {
namespace {

using nlohmann::json;

// A cookie line nests two levels (the object, then its path array and domain and expiry
// objects); a hostile file could nest deep enough to make the parser crawl.
constexpr int kMaxLineNesting = 8;

// Converts cookies to JSON text, one object per line, and back. The raw Set-Cookie form carries
// name, value and flags, while separate fields carry the path, domain and expiry that the jar
// settled on; on reading, parse_set_cookie() handles the raw form first and those fields then
// overwrite its results. Reading is all or nothing: one bad line gives an empty list. Writing
// leaves session cookies out and replaces the file in one step.
bool nests_deeper_than(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        // Brackets inside strings do not count, and an escaped quote does not end a string. Only
        // depth is tracked here; whether brackets pair up is left to the JSON parser.
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

json domain_to_json(const Cookie& cookie) {
    switch (cookie.domain_kind) {
        case CookieDomainKind::HostOnly:
            return json{{"HostOnly", cookie.domain}};
        case CookieDomainKind::Suffix:
            return json{{"Suffix", cookie.domain}};
        case CookieDomainKind::NotPresent:
            return "NotPresent";
        case CookieDomainKind::Empty:
            return "Empty";
    }
    return "NotPresent";
}

bool domain_from_json(const json& value, Cookie& cookie) {
    if (value == "NotPresent") {
        cookie.domain_kind = CookieDomainKind::NotPresent;
        return true;
    }
    if (value == "Empty") {
        cookie.domain_kind = CookieDomainKind::Empty;
        return true;
    }
    if (!value.is_object() || value.size() != 1) return false;
    // The size check above guarantees there is a first member to read.
    auto [key, inner] = *value.items().begin();
    // The domain does not pass through parse_set_cookie(), so it needs its own check;
    // identity_key() relies on there being no NUL in it.
    if (!inner.is_string() || has_control_characters(inner.get_ref<const std::string&>()))
        return false;
    if (key == "HostOnly")
        cookie.domain_kind = CookieDomainKind::HostOnly;
    else if (key == "Suffix")
        cookie.domain_kind = CookieDomainKind::Suffix;
    else
        return false;
    cookie.domain = inner.get<std::string>();
    // A cookie for every name under a public suffix is never one the jar would have stored.
    return cookie.domain_kind != CookieDomainKind::Suffix || !is_public_suffix(cookie.domain);
}

bool expires_from_json(const json& value, Cookie& cookie) {
    if (value == "SessionEnd") {
        // The reset matters: parse_set_cookie() may already have set an expiry from the raw form.
        cookie.expires.reset();
        return true;
    }
    if (!value.is_object() || value.size() != 1 || !value.contains("AtUtc") ||
        !value["AtUtc"].is_string())
        return false;
    auto time = parse_rfc3339(value["AtUtc"].get<std::string>());
    if (!time) return false;
    cookie.expires = *time;
    return true;
}

}  // namespace

std::string cookie_to_line(const Cookie& cookie) {
    // The ordered variant writes members in the order they are added here, where plain json would
    // sort them by key.
    nlohmann::ordered_json line;
    line["raw_cookie"] = raw_cookie(cookie);
    line["path"] = json::array({cookie.path, cookie.path_from_attribute});
    line["domain"] = domain_to_json(cookie);
    if (cookie.expires)
        line["expires"]["AtUtc"] = format_rfc3339(*cookie.expires);
    else
        line["expires"] = "SessionEnd";
    // Without an indent argument dump() writes no line breaks, and it escapes those inside
    // strings, so one cookie stays on one line.
    return line.dump();
}

std::optional<Cookie> cookie_from_line(std::string_view line) {
    // Both checks come before the parser, so deep nesting is turned away before any tree is built.
    if (!is_valid_utf8(line) || nests_deeper_than(line, kMaxLineNesting)) return std::nullopt;
    // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
    json value = json::parse(line, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    const json* raw = value.contains("raw_cookie") ? &value["raw_cookie"] : nullptr;
    const json* path = value.contains("path") ? &value["path"] : nullptr;
    if (!raw || !raw->is_string() || !path || !path->is_array() || path->size() != 2 ||
        !(*path)[0].is_string() || !(*path)[1].is_boolean() || !value.contains("domain") ||
        !value.contains("expires"))
        return std::nullopt;
    // The line holds no creation time, so the reading time stands in for it. Max-Age is also
    // counted from now here: "Max-Age=3600" saved yesterday would look fresh for another hour if
    // expires_from_json() did not put the stored time back.
    auto cookie = parse_set_cookie(raw->get<std::string>(), unix_now());
    if (!cookie) return std::nullopt;
    cookie->path = (*path)[0].get<std::string>();
    if (has_control_characters(cookie->path)) return std::nullopt;
    cookie->path_from_attribute = (*path)[1].get<bool>();
    if (!domain_from_json(value["domain"], *cookie)) return std::nullopt;
    if (!expires_from_json(value["expires"], *cookie)) return std::nullopt;
    const bool root_attribute = cookie->path_from_attribute && cookie->path == "/";
    // The prefix rules are applied again to the stored fields, since these, not the raw
    // attributes, decide where the cookie is sent. Any kind but HostOnly counts as having a Domain
    // attribute.
    if (!meets_prefix_rules(cookie->name, cookie->secure,
                            cookie->domain_kind != CookieDomainKind::HostOnly,
                            root_attribute ? std::optional<std::string>("/") : std::nullopt))
        return std::nullopt;
    return cookie;
}

std::string cookies_to_text(const std::vector<Cookie>& cookies) {
    std::string text;
    for (const Cookie& cookie : cookies) {
        if (!cookie.persistent()) continue;
        text += cookie_to_line(cookie);
        text += '\n';
    }
    return text;
}

std::vector<Cookie> cookies_from_text(std::string_view text) {
    std::vector<Cookie> cookies;
    while (!text.empty()) {
        // The newline is consumed with its line, so a final one leaves no empty line behind. A
        // blank line in the middle is not valid JSON and empties the whole result.
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        auto cookie = cookie_from_line(line);
        if (!cookie || cookies.size() == kMaxCookies) return {};
        cookies.push_back(std::move(*cookie));
    }
    return cookies;
}

std::vector<Cookie> read_cookies_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text;
    char buffer[8192];
    // The last read usually falls short and fails, yet gcount() still reports its bytes, so the
    // tail is kept. Checking the size in each pass stops an oversized file early.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxCookiesFileBytes) return {};
    }
    // Reaching the end sets only eof and fail; bad means a read error, and a partial text is not
    // used.
    if (in.bad()) return {};
    return cookies_from_text(text);
}

Result<void> write_cookies_file(const std::filesystem::path& path,
                                const std::vector<Cookie>& cookies) {
    return write_cookies_text(path, cookies_to_text(cookies));
}

Result<void> write_cookies_text(const std::filesystem::path& path, std::string_view text) {
    // The mode gives read and write to the owner alone, as cookie values can act as login
    // credentials.
    return replace_file_atomically(path, text, S_IRUSR | S_IWUSR);
}

}  // namespace vespane::desktop
