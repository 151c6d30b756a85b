// Origin and Sec-Fetch-Site checks of writes.
#include "http/api/origin-check.h"

#include "vespane/ascii-text.h"

namespace vespane::server {

namespace {
bool is_write(const std::string& method) {
    return method != "GET" && method != "HEAD" && method != "OPTIONS";
}
}  // namespace

std::string origin_of(std::string_view url) {
    size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return ascii_lower(url);
    size_t host_end = url.find_first_of("/?#", scheme_end + 3);
    std::string origin = ascii_lower(url.substr(0, host_end));
    if (origin.starts_with("http://") && origin.ends_with(":80")) origin.resize(origin.size() - 3);
    if (origin.starts_with("https://") && origin.ends_with(":443"))
        origin.resize(origin.size() - 4);
    return origin;
}

// own_origin is compared as given, so it must already be in the form origin_of returns.
bool is_forged_write(const Request& request, std::string_view own_origin) {
    if (!is_write(request.method)) return false;
    if (auto origin = request.header("Origin"); origin && origin_of(*origin) != own_origin)
        return true;
    auto site = request.header("Sec-Fetch-Site");
    return site && (ascii_lower(*site) == "cross-site" || ascii_lower(*site) == "same-site");
}

}  // namespace vespane::server
