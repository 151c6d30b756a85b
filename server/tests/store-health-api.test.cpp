// The health check, and the service while its PostgreSQL database restarts under load.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "api-helpers.h"

namespace vespane::server::testing {

namespace {
using namespace std::chrono_literals;

// A PostgreSQL cluster of the test's own, so that restarting it disturbs no other test.
class OwnCluster {
public:
    // The process id in the file name keeps test processes running at the same time from sharing a
    // cluster.
    OwnCluster()
        : m_state(std::filesystem::temp_directory_path() /
                  ("vespane-pg-state-" + std::to_string(getpid()))) {
        if (!script("start")) throw std::runtime_error("the test cluster did not start");
    }
    ~OwnCluster() { script("stop"); }
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    // The first line of the state file is the socket folder. A file that cannot be read gives an
    // empty string.
    std::string socket_folder() const {
        std::ifstream in(m_state);
        std::string folder;
        std::getline(in, folder);
        return folder;
    }
    /// Stops the database fast (ending its connections), keeps it down for a second, starts it.
    bool restart() const { return script("restart", " 1"); }

private:
    // Runs the script and blocks until it ends; true means exit status 0. For a restart the line
    // ends in `restart '<state file>' 1`: the quotes keep a path with spaces in one piece, and
    // `extra` follows them, so it must bring its own leading space.
    bool script(const char* command, const char* extra = "") const {
        std::string line = std::string(VESPANE_POSTGRES_CLUSTER_SCRIPT) + " " + command + " '" +
                           m_state.string() + "'" + extra;
        return std::system(line.c_str()) == 0;
    }
    std::filesystem::path m_state;
};

// One device of one account uploading numbered copies as fast as the service answers.
struct Device {
    // Empty until the test fills it in, since a Browser needs a running server.
    std::unique_ptr<Browser> browser;
    int acknowledged = 0;  // newest version the service answered 200 for
    int attempted = 0;     // newest version sent
};
}  // namespace

TEST(HealthCheck, AnswersOkWhileTheStoreAnswers) {
    ServerProcess server;
    Browser monitor(server);
    auto res = monitor.get("/healthz");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json_of(res)["status"], "ok");
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
}

TEST(PostgresOutage, ARestartUnderLoadGives503sThenRecoversWithNothingLost) {
    // Only tells whether the tests run on PostgreSQL; the shared cluster itself is left alone.
    ASSERT_TRUE(test_cluster_folder()) << "needs PostgreSQL (VESPANE_TEST_POSTGRES_STATE)";
    // The order matters on the way out: the service stops first, then its database is dropped,
    // which needs the cluster still running, and the cluster goes last.
    OwnCluster cluster;
    TestDatabase database(cluster.socket_folder());
    ServerProcess server({{}, {"--database-url", database.url()}});

    // Sized once, because the load threads keep references to the elements and growing the vector
    // would move them.
    std::vector<Device> devices(4);
    for (size_t i = 0; i < devices.size(); ++i) {
        devices[i].browser = std::make_unique<Browser>(server);
        register_user(*devices[i].browser, "user" + std::to_string(i) + "@example.org");
    }

    std::atomic<bool> stop = false;
    std::atomic<int> unavailable = 0;
    std::mutex surprises_mutex;
    std::vector<std::string> surprises;  // answers other than 200 and a JSON 503
    // Returns true for a 200 only. A 503 with a JSON error text is counted as the expected outage
    // answer; anything else, a missing answer included, is kept as a surprise. The load threads
    // call it at the same time, hence the atomic counter and the mutex.
    auto note = [&](const httplib::Result& res) {
        if (res && res->status == 200) return true;
        if (res && res->status == 503 && json_of(res)["error"].is_string()) {
            ++unavailable;
            return false;
        }
        std::lock_guard lock(surprises_mutex);
        surprises.push_back(res ? std::to_string(res->status) + " " + res->body : "no answer");
        return false;
    };
    std::vector<std::thread> load;
    for (Device& device : devices) {
        load.emplace_back([&] {
            while (!stop) {
                int version = device.attempted + 1;
                // Raised before sending, while `acknowledged` rises only after a 200. If version 8
                // is answered with 503 after 7 succeeded, the store may hold 7 or 8, and both are
                // accepted below.
                device.attempted = version;
                auto upload = device.browser->post_json(
                    "/api/sync/upload", {{"encryptedData", "v" + std::to_string(version)}});
                if (note(upload)) device.acknowledged = version;
                note(device.browser->get("/api/sync/download"));
            }
        });
    }

    std::this_thread::sleep_for(500ms);
    std::atomic<bool> restarted = false;
    // The restart blocks for as long as the script runs, so it gets a thread of its own and the
    // health check can be polled meanwhile.
    std::thread restart([&] { restarted = cluster.restart(); });
    bool health_said_unavailable = false;
    Browser monitor(server);
    while (!restarted) {
        auto health = monitor.get("/healthz");
        if (health && health->status == 503 && json_of(health)["error"].is_string())
            health_said_unavailable = true;
        std::this_thread::sleep_for(50ms);
    }
    restart.join();
    ASSERT_TRUE(restarted) << "the cluster did not come back";
    // Keeps the load on for another second, so that answers given after the restart are judged
    // too.
    std::this_thread::sleep_for(1s);
    stop = true;
    for (auto& thread : load) thread.join();

    // `surprises[0]` is evaluated only when the expectation fails, that is, when the list is not
    // empty. The threads are joined, so no lock is needed.
    EXPECT_TRUE(surprises.empty()) << surprises.size() << " other answers, first: " << surprises[0];
    EXPECT_GT(unavailable, 0) << "requests while the database was down answer 503";
    EXPECT_TRUE(health_said_unavailable);
    EXPECT_EQ(monitor.get("/healthz")->status, 200) << "the service reconnected by itself";
    for (Device& device : devices) {
        auto copy = device.browser->get("/api/sync/download");
        ASSERT_EQ(copy->status, 200) << copy->body;
        // Drops the leading "v": "v42" becomes 42.
        int stored = std::stoi(json_of(copy)["encryptedData"].get<std::string>().substr(1));
        EXPECT_GE(stored, device.acknowledged) << "an acknowledged upload was lost";
        EXPECT_LE(stored, device.attempted);
        // Without one acknowledged upload the comparison with `stored` would prove nothing.
        EXPECT_GT(device.acknowledged, 0);
    }
}

}  // namespace vespane::server::testing
