// Starts the real vespane-server binary on a free loopback port with a fresh data folder.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vespane::server::testing {

/// The public URL the test services run with (links in mail and share answers start with it).
inline constexpr const char* kTestPublicUrl = "http://vespane.test";

struct ServerOptions {
    std::map<std::string, std::string> env;  // extra VESPANE_* variables
    std::vector<std::string> args;           // extra flags
};

/// A fresh, empty database in a PostgreSQL cluster started by postgres-cluster.sh (its socket
/// folder given), dropped on destruction.
class TestDatabase {
public:
    explicit TestDatabase(std::string socket_folder);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;
    /// The libpq URL the service is given.
    std::string url() const;

private:
    std::string m_socket_folder;
    std::string m_name;
};

/// The socket folder of the test cluster that VESPANE_TEST_POSTGRES_STATE names, when the tests
/// run on PostgreSQL; nothing when they run on SQLite.
std::optional<std::string> test_cluster_folder();

/// A running service. The data folder, web root (with a few fixture pages) and updates folder
/// live in a temporary folder removed on destruction, when the process is stopped too. When the
/// tests run on PostgreSQL, it gets a fresh database of its own unless `args` name one.
class ServerProcess {
public:
    explicit ServerProcess(ServerOptions options = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return m_port; }
    int pid() const { return m_pid; }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path web_root() const { return m_root / "web"; }
    std::filesystem::path updates_dir() const { return m_root / "updates"; }
    std::filesystem::path data_dir() const { return m_root / "data"; }
    std::string log() const;

    /// Waits (up to 5 s) until the log holds `text` and returns the log. The service writes a
    /// request's log line after sending its answer, so a test must not read the log straight away.
    std::string wait_for_log(const std::string& text) const;

    /// Sends `signal` and waits (up to 30 s, then SIGKILL) for the process to end; returns its
    /// exit code, or 128 + the signal that ended it. The folder stays until destruction.
    int stop(int signal);

    /// Moves the service's clock forward by `seconds` in total from now on.
    void shift_clock(long long seconds);

    /// Waits (up to 5 s) for the n-th mail (1-based, in order of writing) in the outbox and
    /// returns its full text.
    std::string wait_for_mail(size_t n) const;

private:
    std::filesystem::path m_root;
    std::unique_ptr<TestDatabase> m_database;
    int m_pid = -1;
    int m_port = 0;
};

/// A client that keeps the session cookie like a browser would (one cookie, the service's).
class Browser {
public:
    explicit Browser(const ServerProcess& server);

    httplib::Result get(const std::string& path);
    httplib::Result post(const std::string& path, const std::string& body);
    httplib::Result post_json(const std::string& path, const nlohmann::json& body);
    httplib::Result put_json(const std::string& path, const nlohmann::json& body);
    httplib::Result del_json(const std::string& path, const nlohmann::json& body);
    httplib::Result del(const std::string& path);

    const std::string& cookie() const { return m_cookie; }
    void set_cookie(std::string cookie) { m_cookie = std::move(cookie); }

private:
    httplib::Result keep(httplib::Result result);
    httplib::Headers headers() const;

    httplib::Client m_client;
    std::string m_cookie;  // "vespane_session=..." or empty
};

/// Sends `request` byte for byte over a new connection and returns everything the service
/// answered until it closed the connection (send "Connection: close"), or until it was silent
/// for 15 s.
std::string raw_request(int port, const std::string& request);

/// The JSON body of an answer (or null when it is not JSON).
nlohmann::json json_of(const httplib::Result& result);

/// The first link in a mail text that starts with `prefix`.
std::string link_in(const std::string& mail, const std::string& prefix);

/// The last path segment of a URL or link.
std::string last_segment(const std::string& url);

}  // namespace vespane::server::testing
