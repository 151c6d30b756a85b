// The HTTP front end: an event-driven server on Boost.Beast that reads every request within
// deadlines and limits, then runs its route on a worker pool.
#pragma once

#include <memory>

#include "domain/service-context.h"
#include "http/web/web-host.h"
#include "vespane/result.h"

namespace vespane::server {

class HttpServer {
public:
    /// Listens on the settings' host and port (port 0 picks a free one), or fails with a text
    /// for the operator. `ctx` must outlive the server.
    static Result<std::unique_ptr<HttpServer>> create(ServiceContext& ctx,
                                                      const WebHostFolders& folders);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const;

    /// Serves until SIGINT or SIGTERM, then stops accepting, lets the requests in flight finish
    /// (for at most limits::kStopGrace; a second signal cuts that short) and returns.
    void run();

private:
    struct State;
    explicit HttpServer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace vespane::server
