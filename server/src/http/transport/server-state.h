// What every connection of the HTTP front end shares: the service, the pools and the caps.
#pragma once

#include <atomic>
#include <string>

#include "domain/service-context.h"
#include "http/transport/clients-waiting.h"
#include "http/transport/connection-limits.h"
#include "http/transport/memory-budget.h"
#include "http/transport/requests-in-flight.h"
#include "http/transport/work-pool.h"
#include "http/web/web-host.h"

namespace vespane::server {

struct ServerState {
    ServiceContext& ctx;
    WebHostFolders folders;
    std::string own_origin;   // origin of the public URL
    bool https;               // the public URL is https
    std::string page_policy;  // Content-Security-Policy of the pages
    ConnectionLimits connections;
    WorkPool requests;   // runs routes
    WorkPool passwords;  // runs the routes that hash or check a password
    WorkPool bulk;       // runs requests with bodies past kBodyLimit (uploads of copies)
    RequestsInFlight in_flight;
    ClientsWaiting waiting_for_passwords;  // clients with a job queued in `passwords`
    MemoryBudget memory;                   // request bodies and answers held by all connections
    std::atomic<bool> stopping = false;    // set on SIGTERM or SIGINT: no new requests are taken
};

}  // namespace vespane::server
