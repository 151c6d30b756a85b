// Security headers of answers.
#include "http/web/security-headers.h"

namespace vespane::server {

// The chart image is drawn into an <img> from a data: SVG URL, so images may be data: too; the
// pages set inline style attributes, so styles may be inline. Nothing else comes from elsewhere.
std::string page_policy(const std::vector<std::string>& outside_origins) {
    std::string outside;
    for (const std::string& origin : outside_origins) outside += " " + origin;
    return "default-src 'self'; script-src 'self'" + outside +
           "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' "
           "data:; connect-src 'self'" +
           outside +
           "; worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'self'; "
           "form-action 'self'; frame-ancestors 'none'";
}

void add_security_headers(Response& response, const std::string& request_path, bool https,
                          const std::string& policy) {
    response.set_header("X-Content-Type-Options", "nosniff");
    if (https) response.set_header("Strict-Transport-Security", "max-age=31536000");
    auto type = response.header("Content-Type");
    if (type && type->starts_with("text/html"))
        response.set_header("Content-Security-Policy", policy);
    if (request_path == "/shared" || request_path.starts_with("/shared/"))
        response.set_header("Referrer-Policy", "no-referrer");
}

}  // namespace vespane::server
