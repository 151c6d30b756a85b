// Choosing and checking the service base URL.
#include "app/service-url.h"

#include "http/url.h"

namespace vespane::desktop {

// Reduces a service base URL to its origin plus path, without a trailing slash. The environment's
// value and the built-in one pass through the same checks, so neither can bypass the https rule.
Result<std::string> check_service_url(std::string_view text) {
    while (text.ends_with('/')) text.remove_suffix(1);
    auto url = parse_url(text);
    if (!url || text.find_first_of("?#") != std::string_view::npos)
        return Error{"invalid service URL: " + std::string(text)};
    if (!url.value().is_https() && !is_loopback_host(url.value().host))
        return Error{"service URL must use https unless it is on this machine: " +
                     std::string(text)};
    // A bare "/" is dropped so that appending "/api/x" to the base does not produce a double
    // slash.
    std::string path = url.value().path == "/" ? "" : url.value().path;
    return url.value().origin() + path;
}

Result<std::string> resolve_service_url(std::string_view built_in, const char* env_value) {
    if (env_value && *env_value) return check_service_url(env_value);
    return check_service_url(built_in);
}

}  // namespace vespane::desktop
