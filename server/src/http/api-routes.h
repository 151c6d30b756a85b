// The /api/ endpoints: each parses its request, calls the domain, and answers.
#pragma once

#include <httplib.h>

#include "service-context.h"

namespace vespane::server {

inline constexpr size_t kUploadBodyLimit = 25 * 1024 * 1024;
inline constexpr size_t kBodyLimit = 64 * 1024;

/// Registers every /api/ route on the server. `ctx` must outlive the server.
void add_api_routes(httplib::Server& server, ServiceContext& ctx);

}  // namespace vespane::server
