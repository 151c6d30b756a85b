// Listening, accepting under the connection caps, and the threads that run it all.
#include "http/transport/http-server.h"

#include <sys/resource.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

#include "http/api/origin-check.h"
#include "http/transport/http-session.h"
#include "http/transport/limits.h"
#include "http/transport/server-state.h"
#include "http/web/security-headers.h"

namespace vespane::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
// Room in the kernel's queue for a burst of new connections before they are accepted.
constexpr int kListenBacklog = 1024;
// Descriptors kept free for the store, mail and files beside the connections.
constexpr size_t kSpareDescriptors = 64;

// Raises the soft limit of open descriptors to the hard one and returns it.
size_t raise_descriptor_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<size_t>(limit.rlim_cur);
}

size_t password_threads() { return std::max<size_t>(1, std::thread::hardware_concurrency() / 2); }

size_t bulk_threads(const Settings& settings) {
    return std::max<size_t>(1, static_cast<size_t>(settings.threads) / limits::kBulkShareOfWorkers);
}

size_t event_threads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4); }

// A job still running once the grace period is over (or a second signal came) cannot be
// interrupted, and joining its pool would hold the stop for as long as it runs: the process ends
// here instead. The store's transactions make this as safe for the data as a kill.
void exit_if_workers_are_busy(ServerState& shared) {
    size_t busy = shared.requests.pending() + shared.passwords.pending() + shared.bulk.pending();
    if (busy == 0) return;
    std::cout << "exiting with " << busy << " job(s) still running or queued" << std::endl;
    std::_Exit(1);
}
}  // namespace

// `shared` comes first so that the connection caps outlive the sessions that the io context
// still holds when it is destroyed; the pools stop before that, while their jobs can still post.
struct HttpServer::State {
    ServerState shared;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer accept_pause{io};
    asio::signal_set signals{io, SIGINT, SIGTERM};

    State(ServiceContext& ctx, const WebHostFolders& folders, size_t connection_cap)
        : shared{ctx,
                 folders,
                 origin_of(ctx.settings.public_url),
                 ctx.settings.secure_cookies(),
                 page_policy(ctx.settings.analytics_origins),
                 ConnectionLimits(connection_cap,
                                  static_cast<size_t>(ctx.settings.max_connections_per_client),
                                  ctx.settings.trusted_proxy),
                 WorkPool(static_cast<size_t>(ctx.settings.threads), limits::kRequestQueue),
                 WorkPool(password_threads(), limits::kPasswordQueue, limits::kPasswordNiceness,
                          limits::kPasswordQueueKept),
                 WorkPool(bulk_threads(ctx.settings), limits::kRequestQueue, limits::kBulkNiceness),
                 RequestsInFlight{},
                 ClientsWaiting{},
                 MemoryBudget(static_cast<size_t>(ctx.settings.memory_budget_mib) << 20),
                 false} {}
    ~State() {
        shared.requests.stop();
        shared.passwords.stop();
        shared.bulk.stop();
    }

    asio::steady_timer stop_wait{io};
    std::chrono::steady_clock::time_point stop_deadline;
    bool cut_short = false;  // the grace period ended or a second signal came; set by io threads

    void accept();
    void on_accept(boost::system::error_code ec, tcp::socket socket);
    void stop_gracefully(int signal);
    void wait_for_requests();
};

void HttpServer::State::accept() {
    acceptor.async_accept(asio::make_strand(io),
                          [this](boost::system::error_code ec, tcp::socket socket) {
                              on_accept(ec, std::move(socket));
                          });
}

void HttpServer::State::on_accept(boost::system::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (ec) {
        // Out of descriptors or memory: pause rather than spin, and try again.
        std::cerr << "accept failed: " << ec.message() << std::endl;
        accept_pause.expires_after(std::chrono::milliseconds(100));
        accept_pause.async_wait([this](boost::system::error_code) { accept(); });
        return;
    }
    boost::system::error_code peer_ec;
    auto endpoint = socket.remote_endpoint(peer_ec);
    if (!peer_ec) {
        std::string peer = endpoint.address().to_string();
        if (auto slot = shared.connections.try_open(peer))
            std::make_shared<HttpSession>(std::move(socket), shared, std::move(slot), peer)
                ->start();
    }
    accept();
}

// Stops accepting and taking new requests, then lets those in flight finish within the grace
// period; a second signal stops at once.
void HttpServer::State::stop_gracefully(int signal) {
    std::cout << "signal " << signal << ": stopping after " << shared.in_flight.count()
              << " request(s) in flight" << std::endl;
    shared.stopping = true;
    boost::system::error_code ignored;
    acceptor.close(ignored);
    accept_pause.cancel();
    stop_deadline = std::chrono::steady_clock::now() + limits::kStopGrace;
    signals.async_wait([this](boost::system::error_code ec, int) {
        if (ec) return;
        cut_short = true;
        io.stop();
    });
    wait_for_requests();
}

void HttpServer::State::wait_for_requests() {
    size_t left = shared.in_flight.count();
    bool late = std::chrono::steady_clock::now() >= stop_deadline;
    if (left == 0 || late) {
        if (left > 0)
            std::cout << "stopping with " << left << " request(s) unfinished" << std::endl;
        cut_short = left > 0;
        io.stop();
        return;
    }
    stop_wait.expires_after(std::chrono::milliseconds(20));
    stop_wait.async_wait([this](boost::system::error_code ec) {
        if (!ec) wait_for_requests();
    });
}

Result<std::unique_ptr<HttpServer>> HttpServer::create(ServiceContext& ctx,
                                                       const WebHostFolders& folders) {
    size_t descriptors = raise_descriptor_limit();
    size_t cap = static_cast<size_t>(ctx.settings.max_connections);
    if (descriptors > kSpareDescriptors) cap = std::min(cap, descriptors - kSpareDescriptors);
    auto state = std::make_unique<State>(ctx, folders, cap);
    boost::system::error_code ec;
    auto address = asio::ip::make_address(ctx.settings.host, ec);
    if (ec) return Error{"cannot listen on " + ctx.settings.host + ": not an IP address"};
    tcp::endpoint endpoint(address, static_cast<unsigned short>(ctx.settings.port));
    auto& acceptor = state->acceptor;
    if (!acceptor.open(endpoint.protocol(), ec) &&
        !acceptor.set_option(asio::socket_base::reuse_address(true), ec) &&
        !acceptor.bind(endpoint, ec) && !acceptor.listen(kListenBacklog, ec))
        return std::unique_ptr<HttpServer>(new HttpServer(std::move(state)));
    return Error{"cannot listen on " + ctx.settings.host + ":" + std::to_string(ctx.settings.port) +
                 ": " + ec.message()};
}

HttpServer::HttpServer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

HttpServer::~HttpServer() = default;

int HttpServer::port() const { return m_state->acceptor.local_endpoint().port(); }

void HttpServer::run() {
    State& s = *m_state;
    s.signals.async_wait([&s](boost::system::error_code ec, int signal) {
        if (!ec) s.stop_gracefully(signal);
    });
    s.accept();
    std::vector<std::thread> threads;
    for (size_t i = 1; i < event_threads(); ++i) threads.emplace_back([&s] { s.io.run(); });
    s.io.run();
    for (auto& thread : threads) thread.join();
    if (s.cut_short) exit_if_workers_are_busy(s.shared);
}

}  // namespace vespane::server
