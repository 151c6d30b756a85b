// The /api/ endpoints and the health check: each parses its request, calls the domain, and
// answers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "domain/service-context.h"
#include "http/message.h"

namespace vespane::server {

inline constexpr size_t kUploadBodyLimit = 25 * 1024 * 1024;
inline constexpr size_t kBodyLimit = 64 * 1024;
inline constexpr const char* kHealthPath = "/healthz";

/// Which workers run a route: password hashing has its own small pool so that a flood of
/// logins cannot hold up every other request.
enum class Lane { kRequests, kPasswords };

/// How a request stands before it waits for a worker of the password lane.
enum class Admission {
    kRefused,  // already answered: it never takes a place in the queue
    kSuspect,  // its client has failed recently: it may not use the places kept for others
    kClean,
};

struct Route {
    std::string method;
    std::string path;  // exact, or with `prefix` the path up to a final segment (a token)
    bool prefix;
    size_t body_limit;
    Lane lane;
    std::function<void(ServiceContext&, const Request&, Response&)> handler;
    /// The session is checked right after the head, before any body byte is kept.
    bool account_first = false;
    /// Checked on the connection's thread once the body is in, before the request is queued;
    /// must stay cheap (no store, no hashing). Unset: kClean.
    Admission (*admit)(ServiceContext&, const Request&, Response&) = nullptr;
};

struct RouteMatch {
    const Route* route;
    std::string param;  // the final segment of a prefix route
};

/// The route for a method and decoded path (HEAD finds GET routes), or nothing.
std::optional<RouteMatch> find_api_route(const std::string& method, const std::string& path);

/// Runs the route's handler; a store failure becomes a 500 answer, an unreachable store 503.
void run_route(const Route& route, ServiceContext& ctx, const Request& req, Response& res);

/// For a route with `account_first`: true when the request's session is live; otherwise fills
/// `res` with the answer (401, or 500/503 when the store fails). Runs on a worker.
bool check_account_first(ServiceContext& ctx, const Request& req, Response& res);

}  // namespace vespane::server
