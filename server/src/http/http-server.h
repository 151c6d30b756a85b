// Puts the API routes, the web host, limits and the request log together on one server.
#pragma once

#include <httplib.h>

#include <memory>

#include "http/web-host.h"
#include "service-context.h"

namespace vespane::server {

/// A configured server; listening is left to the caller. `ctx` must outlive it.
std::unique_ptr<httplib::Server> make_http_server(ServiceContext& ctx, const WebHostFolders& folders);

}  // namespace vespane::server
