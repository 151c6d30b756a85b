// Queuing, answering and cancelling the page's api_proxy calls.
#include "bridge/api-requests.h"

namespace vespane::desktop {

// Runs page calls on a worker pool and lets them be cancelled by id through a shared atomic flag.
// start records the flag under the id, the job hands it to ApiProxy::handle, and finish removes
// the entry before the reply goes out. m_mutex covers only the map and is not held during a
// request.
ApiRequests::ApiRequests(ApiProxy& proxy, std::size_t threads)
    : m_proxy(proxy), m_workers(threads) {}

void ApiRequests::start(std::string id, nlohmann::json args, Reply reply) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    if (!id.empty()) {
        std::lock_guard lock(m_mutex);
        m_in_flight[id] = flag;
    }
    const bool queued = m_workers.post([this, id, flag, args = std::move(args), reply] {
        auto result = m_proxy.handle(args, flag.get());
        finish(id, flag);
        if (!result) {
            reply(result.error());
            return;
        }
        // The replace handler substitutes invalid UTF-8 in the response, where the default one
        // would throw on the worker thread.
        reply(result.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    });
    if (queued) return;
    finish(id, flag);
    reply(Error{"the program is closing"});
}

void ApiRequests::cancel(const std::string& id) {
    std::lock_guard lock(m_mutex);
    auto found = m_in_flight.find(id);
    if (found != m_in_flight.end()) *found->second = true;
}

void ApiRequests::shutdown() {
    // Cancelling first keeps the join from waiting for transfers to run their full course.
    m_proxy.cancel_all();
    m_workers.shutdown();
}

void ApiRequests::finish(const std::string& id, const Flag& flag) {
    if (id.empty()) return;
    std::lock_guard lock(m_mutex);
    auto found = m_in_flight.find(id);
    // A page that reused an id owns the newer entry: leave that one.
    if (found != m_in_flight.end() && found->second == flag) m_in_flight.erase(found);
}

}  // namespace vespane::desktop
