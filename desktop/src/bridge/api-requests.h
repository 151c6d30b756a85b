// The page's api_proxy calls on a worker pool of their own (the update task never takes one of
// its workers), each cancellable by the id the page gave it, for when the page gives up.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "bridge/api-proxy.h"
#include "http/worker-pool.h"
#include "vespane/result.h"

namespace vespane::desktop {

class ApiRequests {
public:
    /// Receives the response as JSON text, or the error; called once, on a worker thread.
    using Reply = std::function<void(Result<std::string> json_text)>;

    ApiRequests(ApiProxy& proxy, std::size_t threads);
    ApiRequests(const ApiRequests&) = delete;
    ApiRequests& operator=(const ApiRequests&) = delete;

    /// Queues one call of `ApiProxy::handle`. `id` names it for `cancel` (empty: not
    /// cancellable). Once closing, `reply` gets an error at once.
    void start(std::string id, nlohmann::json args, Reply reply);

    /// Ends the call with that id, queued or running: it fails with the client's text. Does
    /// nothing for an unknown or finished id.
    void cancel(const std::string& id);

    /// Ends every call in flight and joins the workers (before exit). Idempotent.
    void shutdown();

private:
    using Flag = std::shared_ptr<std::atomic<bool>>;
    void finish(const std::string& id, const Flag& flag);

    ApiProxy& m_proxy;
    std::mutex m_mutex;                                 // guards m_in_flight
    std::unordered_map<std::string, Flag> m_in_flight;  // cancel flags by call id
    WorkerPool m_workers;                               // last: its threads use the members above
};

}  // namespace vespane::desktop
