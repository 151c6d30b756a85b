// Server assembly: limits before routing, JSON error bodies, the log line.
#include "http/http-server.h"

#include "http/api-routes.h"
#include "http/request-log.h"
#include "http/responses.h"

namespace vespane::server {

namespace {
// The slash in the prefix keeps a path such as /apix out; the bare /api is matched separately.
bool is_api(const std::string& path) { return path.rfind("/api/", 0) == 0 || path == "/api"; }

// Refuses an announced body over the path's limit before it is read.
httplib::Server::HandlerResponse check_declared_size(const httplib::Request& req,
                                                     httplib::Response& res) {
    // Must come before the early returns, since log_request measures from this moment for accepted
    // and refused requests alike.
    mark_request_start();
    size_t limit = req.path == "/api/sync/upload" ? kUploadBodyLimit : kBodyLimit;
    // With no announced length there is nothing to compare, so the request goes on to routing.
    if (!req.has_header("Content-Length")) return httplib::Server::HandlerResponse::Unhandled;
    unsigned long long declared = std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10);
    if (declared <= limit) return httplib::Server::HandlerResponse::Unhandled;
    send_error(res, 413, "Request body is too large");
    // The announced body is still unread, and on a kept connection its bytes could be taken for
    // the next request.
    res.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
}

const char* status_text(int status) {
    switch (status) {
        case 400: return "Bad request";
        case 404: return "Not found";
        case 405: return "Method not allowed";
        case 413: return "Request body is too large";
        case 414: return "Request address is too long";
        default: return status >= 500 ? "Something went wrong. Please try again later." : "Request failed";
    }
}
}  // namespace

std::unique_ptr<httplib::Server> make_http_server(ServiceContext& ctx, const WebHostFolders& folders) {
    auto server = std::make_unique<httplib::Server>();
    int threads = ctx.settings.threads;
    // The server owns the pool this returns. `threads` is captured by value because the factory
    // runs later, when listening starts.
    server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server->set_payload_max_length(kUploadBodyLimit);
    server->set_pre_routing_handler(check_declared_size);
    // Must precede the catch-all below: GET patterns are tried in the order they were added, and
    // "/.*" would match API paths first.
    add_api_routes(*server, ctx);
    // Holds its own copy of the folders, since it runs long after the caller's reference may be
    // gone. An API path that gets here matched no GET route, so it is answered with JSON instead
    // of a page.
    auto web = [folders](const httplib::Request& req, httplib::Response& res) {
        if (is_api(req.path)) return send_error(res, 404, "Not found");
        serve_web_file(folders, req, res);
    };
    server->Get(R"(/.*)", web);
    server->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // An answer that already has a body keeps it, such as the 413 from check_declared_size;
        // only bare statuses get a text here.
        if (!res.body.empty()) return;
        if (is_api(req.path)) return send_error(res, res.status, status_text(res.status));
        res.set_content(std::string(status_text(res.status)) + "\n", "text/plain; charset=utf-8");
    });
    server->set_logger(log_request);
    return server;
}

}  // namespace vespane::server
