// The service's life around its data: stopping on a signal without cutting a request, surviving
// kill -9 in the middle of uploads, and an online backup taken while uploads go on.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <random>
#include <thread>

#include "api-helpers.h"
#include "raw-connection.h"

namespace vespane::server::testing {

namespace {
namespace fs = std::filesystem;

// A 1 MB encrypted copy, different for every `n`.
std::string copy_text(int n) {
    // The number in front keeps texts apart where the filler repeats: 1 and 27 both fill with 'b'
    // (27 % 26 = 1), but one starts "copy-1:" and the other "copy-27:". The resize counts the
    // prefix, so each text has the same total length.
    std::string text = "copy-" + std::to_string(n) + ":";
    text.resize(1024 * 1024, static_cast<char>('a' + n % 26));
    return text;
}

std::string upload_body(int n) { return nlohmann::json{{"encryptedData", copy_text(n)}}.dump(); }

// The encrypted copy the service hands back, or "" without one.
std::string downloaded_copy(Browser& browser) {
    auto res = browser.get("/api/sync/download");
    // A broken connection and a refusal both end as "", which equals no copy_text, so comparisons
    // in the tests fail in either case.
    if (!res || res->status != 200) return "";
    return json_of(res).value("encryptedData", "");
}

// A service on the data folder of `first`, which keeps owning (and finally removes) it.
ServerOptions on_data_of(const ServerProcess& first) {
    // start_process puts these arguments after its own --data-dir, so the tests rely on the later
    // value winning.
    return {{}, {"--data-dir", first.data_dir().string()}};
}

// Runs vespane-server with `args` and returns its exit code.
int run_server_command(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<std::string> all = {VESPANE_SERVER_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        // argv only points into the strings of `all`, so `all` must stay unchanged from here until
        // execv.
        std::vector<char*> argv;
        for (auto& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output that
        // the child inherited from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 means the command was ended by a signal; it can't be mistaken for a real exit code, which
    // is never negative.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Asks SQLite to check the file over a separate read-only connection. A sound database gives "ok";
// otherwise the result is the first line of the report or an error text, which the failing test
// then prints.
std::string integrity_of(const fs::path& database) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        result = check && sqlite3_step(check) == SQLITE_ROW
                     ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                     : sqlite3_errmsg(db);
        // The column text belongs to the statement, so it had to be copied into `result` before
        // this call.
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return result;
}

// Uploads numbered copies one after another until told to stop or a request fails; `acknowledged`
// is the number of the last copy the service confirmed (0: none yet).
class UploadSeries {
public:
    // The thread keeps a reference to `server`, which must therefore outlive the series, but its
    // own copy of the cookie. It starts in the constructor body, when both atomics already have
    // their values.
    explicit UploadSeries(const ServerProcess& server, std::string cookie) {
        m_thread = std::thread([this, &server, cookie] {
            Browser browser(server);
            browser.set_cookie(cookie);
            for (int n = 1; !m_stop; ++n) {
                auto res = browser.post("/api/sync/upload", upload_body(n));
                if (!res || res->status != 200) return;
                // Set only after a 200, so the service may already have stored copy n + 1 while
                // this still says n. The checks on stored copies allow for that one extra number.
                m_acknowledged = n;
            }
        });
    }
    // Joining here matters when a test leaves early: destroying a std::thread that is still
    // joinable terminates the program.
    ~UploadSeries() { finish(); }

    int acknowledged() const { return m_acknowledged; }
    // Waits for the upload under way to end, after which acknowledged() no longer changes. A
    // second call, such as the destructor's, finds nothing to join.
    void finish() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_acknowledged = 0;
    std::thread m_thread;
};

// Gives up silently after 1500 pauses of 20 ms, about 30 seconds, so the checks after it must
// notice when the condition never came true.
void wait_until(const std::function<bool()>& done) {
    for (int i = 0; i < 1500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
}  // namespace

TEST(ServiceLifecycle, SigtermLetsTheUploadInFlightFinishAndRefusesEverythingNew) {
    ServerProcess server;
    Browser anna(server);
    register_user(anna, "anna@example.org");
    Connection idle(server.port());
    ASSERT_TRUE(idle.send_text("GET /api/auth/me HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_NE(idle.read_some().find("401"), std::string::npos)
        << "a kept-alive connection, now idle";

    std::string body = upload_body(7);
    Connection upload(server.port(), 30);
    // Content-Length announces the whole body but only half is sent, which keeps this request in
    // flight until the test sends the rest.
    ASSERT_TRUE(upload.send_text(
        "POST /api/sync/upload HTTP/1.1\r\nHost: x\r\nCookie: " + anna.cookie() +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body.substr(0, body.size() / 2)));
    // Gives the service time to read the headers and count the request; a signal that came sooner
    // could find 0 in flight.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // stop() blocks until the process has exited, and that exit waits for the second half of the
    // body sent below. Called on this thread, it would run into its own time limit and kill the
    // service.
    auto stopped = std::async(std::launch::async, [&server] { return server.stop(SIGTERM); });
    EXPECT_NE(
        server.wait_for_log("request(s) in flight").find("stopping after 1 request(s) in flight"),
        std::string::npos);

    EXPECT_FALSE(Connection(server.port()).connected()) << "no new connections once stopping";
    // This connection was accepted before the signal, so it gets a proper 503 answer where a new
    // one is refused outright.
    ASSERT_TRUE(idle.send_text("GET /api/auth/me HTTP/1.1\r\nHost: x\r\n\r\n"));
    std::string refused = idle.read_all();
    EXPECT_EQ(refused.substr(0, refused.find("\r\n")), "HTTP/1.1 503 Service Unavailable")
        << refused;
    EXPECT_NE(refused.find("Connection: close"), std::string::npos) << refused;

    ASSERT_TRUE(upload.send_text(body.substr(body.size() / 2)));
    std::string answer = upload.read_all();
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK") << answer;
    // 0 also shows that stop() did not have to fall back on SIGKILL, which would give 128 + 9 =
    // 137.
    EXPECT_EQ(stopped.get(), 0);
    std::string log = server.log();
    EXPECT_NE(log.find("Vespane service stopped"), std::string::npos) << log;
    EXPECT_EQ(log.find("unfinished"), std::string::npos) << "the idle connection held nothing up:\n"
                                                         << log;

    ServerProcess restarted(on_data_of(server));
    Browser again(restarted);
    // The cookie from before the stop is used again, so the session has to survive the restart
    // along with the upload.
    again.set_cookie(anna.cookie());
    EXPECT_EQ(downloaded_copy(again), copy_text(7));
}

TEST(ServiceLifecycle, SigintStopsAnIdleServiceAtOnce) {
    ServerProcess server;
    Connection idle(server.port());
    EXPECT_EQ(server.stop(SIGINT), 0);
    EXPECT_NE(server.log().find("stopping after 0 request(s) in flight"), std::string::npos)
        << server.log();
}

TEST(ServiceLifecycle, KillNineDuringUploadsLeavesTheOldOrTheNewCopyWhole) {
    ServerProcess first;
    Browser anna(first);
    register_user(anna, "anna@example.org");
    std::mt19937 random(std::random_device{}());
    std::optional<ServerProcess> current;
    for (int round = 0; round < 3; ++round) {
        // Each round continues on the same data folder. emplace destroys the previous round's
        // process object, already stopped, before it starts the next service.
        ServerProcess& server = round == 0 ? first : current.emplace(on_data_of(first));
        UploadSeries series(server, anna.cookie());
        // With two copies confirmed, the kill falls among uploads that replace an earlier copy of
        // this round, not on the very first one.
        wait_until([&] { return series.acknowledged() >= 2; });
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(0, 400)(random)));
        int before = series.acknowledged();
        server.stop(SIGKILL);
        series.finish();
        int after = series.acknowledged();

        ServerProcess check(on_data_of(first));
        Browser reader(check);
        reader.set_cookie(anna.cookie());
        std::string copy = downloaded_copy(reader);
        bool whole = false;
        // Example: with 5 confirmed before the kill and 6 after it, copies 5, 6 and 7 are
        // accepted. Number 7 may have been stored although its answer never reached the client; a
        // mixture or a cut text matches none.
        for (int n = before; n <= after + 1; ++n) whole = whole || copy == copy_text(n);
        EXPECT_TRUE(whole) << "round " << round << ": copies " << before << " to " << after
                           << " were acknowledged around the kill; the store holds " << copy.size()
                           << " bytes starting " << copy.substr(0, 12);
        // The next round opens the same folder, so this service has to be gone first.
        check.stop(SIGTERM);
    }
}

TEST(ServiceLifecycle, BackupTakenUnderLoadIsWholeAndSignsIn) {
    ServerProcess server;
    Browser anna(server);
    register_user(anna, "anna@example.org");
    // Anna's copy is finished before the load starts and can be compared exactly later; only bob's
    // copy keeps changing during the backup.
    ASSERT_EQ(anna.post("/api/sync/upload", upload_body(1))->status, 200);
    Browser bob(server);
    register_user(bob, "bob@example.org");
    // The backup gets a folder of its own and the name vespane.sqlite3, so that this folder can
    // serve directly as the data folder of the restored service.
    fs::path backup = server.root() / "backup" / "vespane.sqlite3";
    fs::create_directories(backup.parent_path());
    UploadSeries load(server, bob.cookie());
    wait_until([&] { return load.acknowledged() >= 1; });
    EXPECT_EQ(run_server_command(
                  {"backup", "--to", backup.string(), "--data-dir", server.data_dir().string()}),
              0);
    // Stops the uploads so that the acknowledged number used as the upper limit below is final.
    load.finish();
    EXPECT_EQ(integrity_of(backup), "ok");
    EXPECT_FALSE(fs::exists(backup.string() + ".partial"));
    EXPECT_EQ(fs::status(backup).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);

    ServerProcess restored({{}, {"--data-dir", backup.parent_path().string()}});
    Browser signed_in(restored);
    auto login = signed_in.post_json("/api/auth/login",
                                     {{"email", "anna@example.org"}, {"password", "password123"}});
    ASSERT_TRUE(login && login->status == 200) << (login ? login->body : "no answer");
    EXPECT_EQ(downloaded_copy(signed_in), copy_text(1));
    Browser bob_restored(restored);
    // Bob's cookie was issued by the live service, so it works here only if the backup carried his
    // session too.
    bob_restored.set_cookie(bob.cookie());
    std::string copy = downloaded_copy(bob_restored);
    bool whole = false;
    // The backup can have caught any moment of the load. Copy 1 was confirmed before it began, and
    // the + 1 covers an upload stored but not confirmed.
    for (int n = 1; n <= load.acknowledged() + 1; ++n) whole = whole || copy == copy_text(n);
    EXPECT_TRUE(whole) << "bob's copy in the backup is one whole upload";
}

TEST(ServiceLifecycle, BackupRefusesAMissingTargetOrDatabase) {
    // Only a name: the folder is never created, so there is no database to back up. The process id
    // keeps parallel runs apart.
    fs::path empty =
        fs::temp_directory_path() / ("vespane-backup-test-" + std::to_string(getpid()));
    // Exit code 2 answers the missing --to, while 1 below answers the missing database.
    EXPECT_EQ(run_server_command({"backup", "--data-dir", empty.string()}), 2);
    EXPECT_EQ(run_server_command({"backup", "--to", (empty / "copy.sqlite3").string(), "--data-dir",
                                  empty.string()}),
              1);
    EXPECT_FALSE(fs::exists(empty / "copy.sqlite3"));
}

}  // namespace vespane::server::testing
