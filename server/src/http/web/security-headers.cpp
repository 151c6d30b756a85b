// Security headers of answers.
#include "http/web/security-headers.h"

namespace vespane::server {

// The chart image is drawn into an <img> from a data: SVG URL, so images may be data: too; the
// pages set inline style attributes, so styles may be inline. Nothing comes from elsewhere.
const char* const kPagePolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; worker-src 'self'; "
    "manifest-src 'self'; object-src 'none'; base-uri 'self'; form-action 'self'; "
    "frame-ancestors 'none'";

void add_security_headers(Response& response, const std::string& request_path, bool https) {
    response.set_header("X-Content-Type-Options", "nosniff");
    if (https) response.set_header("Strict-Transport-Security", "max-age=31536000");
    auto type = response.header("Content-Type");
    if (type && type->starts_with("text/html"))
        response.set_header("Content-Security-Policy", kPagePolicy);
    if (request_path == "/shared" || request_path.starts_with("/shared/"))
        response.set_header("Referrer-Policy", "no-referrer");
}

}  // namespace vespane::server
