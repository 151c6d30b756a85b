// The page's calls against a service that never answers some requests: stalled transfers end,
// the page's cancels end theirs, and a later normal request still gets through.
#include "bridge/api-requests.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <future>
#include <thread>

#include "temp-folder.h"

namespace vespane::desktop {
namespace {

using namespace std::chrono_literals;
using testing_support::TempFolder;

// The tests rely on this staying below kHanging: with four workers and five hanging requests, each
// worker is held and at least one request is still waiting for its turn.
constexpr std::size_t kThreads = 4;
constexpr int kHanging = 5;  // more than the workers

// SetUp starts only the server, so a test calls open() with its own limits before start() or
// cancel(), both of which use m_requests.
class ApiRequestsTest : public testing::Test {
protected:
    void SetUp() override {
        // Every hanging request holds one of the server's threads: give it enough of them.
        m_server.new_task_queue = [] { return new httplib::ThreadPool(32); };
        // An idle kept-alive connection occupies a server thread until this timeout, so a short
        // one lets the server wind down soon after stop().
        m_server.set_keep_alive_timeout(1);
        m_server.Get("/api/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            // TearDown ends this wait early through m_released; the 120 s bound ends it in any
            // case. The predicate covers spurious wakeups and a release that came before the wait
            // began.
            m_release.wait_for(lock, 120s, [this] { return m_released; });
            res.set_content("late", "text/plain");
        });
        m_server.Get("/api/echo", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("seen", "text/plain");
        });
        // One byte every 100 ms for a minute: never stalled, never done.
        m_server.Get("/api/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 // The offset counts the bytes already sent, one per
                                                 // call, so 600 calls of 100 ms make the full 60 s.
                                                 if (offset == 600) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::this_thread::sleep_for(100ms);
                                                 // A false result from write() goes back to the
                                                 // server and ends the response, so the handler stops
                                                 // once the client has gone.
                                                 return sink.write("x", 1);
                                             });
        });
        // The system picks a free port. Binding before the thread starts means open() can already
        // read m_port.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        // listen_after_bind() blocks until stop(), hence its own thread. The loop below waits
        // until the server runs, so neither a request nor stop() can come before that.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(1ms);
    }

    void TearDown() override {
        // Null when the test never called open().
        if (m_requests) m_requests->shutdown();
        {
            // The flag changes under the mutex so that a handler that has just checked it, but is
            // not yet asleep, cannot miss the notification.
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_release.notify_all();
        // The handlers are released before this because the server finishes its running handlers
        // before listen_after_bind() returns; otherwise join() could take up to 120 s.
        m_server.stop();
        m_thread.join();
    }

    // The default deadline is longer than the 60 s the tests wait for an answer, so a test that
    // sets only the stall limit does not pass because of the deadline.
    void open(std::chrono::seconds stall_limit, std::chrono::seconds deadline = 120s) {
        TransferLimits limits;
        limits.stall_limit = stall_limit;
        limits.deadline = deadline;
        m_proxy = ApiProxy::open("http://127.0.0.1:" + std::to_string(m_port),
                                 m_folder.path() / "data", limits)
                      .value();
        m_requests = std::make_unique<ApiRequests>(*m_proxy, kThreads);
    }

    std::future<Result<std::string>> start(const std::string& id, const std::string& path) {
        // A promise cannot be copied, so the callback holds it through a shared pointer, which
        // also keeps it alive after start() returns. The callback may run only once per request: a
        // second set_value() would throw.
        auto answer = std::make_shared<std::promise<Result<std::string>>>();
        auto future = answer->get_future();
        m_requests->start(id, {{"method", "GET"}, {"path", path}},
                          [answer](Result<std::string> result) { answer->set_value(result); });
        return future;
    }

    // Starts more requests to /api/hang than there are workers, named hang0, hang1, ...
    std::vector<std::future<Result<std::string>>> start_hanging() {
        std::vector<std::future<Result<std::string>>> hanging;
        for (int i = 0; i < kHanging; ++i)
            hanging.push_back(start("hang" + std::to_string(i), "/api/hang"));
        return hanging;
    }

    static void expect_all_failed(std::vector<std::future<Result<std::string>>>& requests) {
        for (auto& request : requests) {
            // Waiting with a limit before get() turns a request that never ends into a test
            // failure instead of a hung test run.
            ASSERT_EQ(request.wait_for(60s), std::future_status::ready);
            EXPECT_FALSE(request.get());
        }
    }

    TempFolder m_folder;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;  // guards m_released
    std::condition_variable m_release;
    bool m_released = false;
    // Declared before m_requests, which is built on a reference to it, so that m_requests is
    // destroyed first.
    std::unique_ptr<ApiProxy> m_proxy;
    std::unique_ptr<ApiRequests> m_requests;
};

TEST_F(ApiRequestsTest, StalledRequestsEndAndALaterOneCompletes) {
    // /api/hang sends nothing, so the stall limit ends each hanging request after about 1 s and
    // gives its worker to the next one waiting.
    open(1s);
    auto hanging = start_hanging();
    auto normal = start("normal", "/api/echo");
    ASSERT_EQ(normal.wait_for(60s), std::future_status::ready);
    auto answer = normal.get();
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_NE(answer.value().find(R"("body":"seen")"), std::string::npos);
    expect_all_failed(hanging);
}

// A service that trickles bytes never trips the stall limit; the deadline still ends each
// request, so trickled requests cannot hold every worker for good.
TEST_F(ApiRequestsTest, TrickledRequestsEndAtTheDeadline) {
    // Both limits are 1 s, but a byte every 100 ms keeps the stall limit from being reached. The
    // message checked below tells which of the two ended the request.
    open(1s, 1s);
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::future<Result<std::string>>> trickled;
    for (int i = 0; i < kHanging; ++i)
        trickled.push_back(start("trickle" + std::to_string(i), "/api/trickle"));
    for (auto& request : trickled) {
        ASSERT_EQ(request.wait_for(30s), std::future_status::ready);
        auto answer = request.get();
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().message, "the request took longer than 1 s");
    }
    // Five requests on four workers need at most two rounds of about 1 s each, while one full
    // trickle would take 60 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    auto normal = start("normal", "/api/echo");
    ASSERT_EQ(normal.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(normal.get());
}

TEST_F(ApiRequestsTest, CancelledRequestsFreeTheirWorkers) {
    // A stall limit far beyond the waits below leaves the cancels as the reason the workers become
    // free.
    open(600s);
    auto hanging = start_hanging();
    auto normal = start("normal", "/api/echo");
    EXPECT_EQ(normal.wait_for(500ms), std::future_status::timeout);  // every worker is held
    // An id that was never started must be accepted and must not disturb the other requests.
    m_requests->cancel("unknown");
    // With four workers, at least one of the five has not begun yet, so this covers cancelling
    // both running and waiting requests; expect_all_failed() then requires an answer for each.
    for (int i = 0; i < kHanging; ++i) m_requests->cancel("hang" + std::to_string(i));
    ASSERT_EQ(normal.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(normal.get());
    expect_all_failed(hanging);
}

TEST_F(ApiRequestsTest, ACallAfterShutdownFailsAtOnce) {
    open(60s);
    m_requests->shutdown();
    auto late = start("late", "/api/echo");
    // A zero wait means the callback must already have run when start() returns. TearDown calls
    // shutdown() again, so a repeated call has to be harmless.
    ASSERT_EQ(late.wait_for(0s), std::future_status::ready);
    EXPECT_EQ(late.get().error().message, "the program is closing");
}

}  // namespace
}  // namespace vespane::desktop
