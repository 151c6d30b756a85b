// Test harness: the real service binary in a child process, and a cookie-keeping client.
#include "server-process.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vespane::server::testing {

namespace fs = std::filesystem;

namespace {
// A file that can't be opened gives "", which lets log() be called before the child has created
// its log.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The unnamed stream is closed at the end of the statement, so the text is written out when
    // the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

fs::path fresh_folder() {
    std::random_device random;
    // The process id and a random number keep apart parallel test runs as well as several services
    // within one test.
    fs::path root = fs::temp_directory_path() / ("vespane-server-test-" + std::to_string(getpid()) +
                                                 "-" + std::to_string(random()));
    fs::create_directories(root);
    return root;
}

// A small web root shaped like the built pages.
void write_fixture_pages(const fs::path& web) {
    write_file(web / "index.html", "<!doctype html><title>Vespane</title>");
    write_file(web / "shared.html", "<!doctype html><title>Shared Chart</title>");
    write_file(web / "sw.js", "self.addEventListener('install', () => {});");
    write_file(web / "registerSW.js", "navigator.serviceWorker.register('/sw.js');");
    write_file(web / "assets" / "index-abc123.js", "console.log('app');");
    write_file(web / "assets" / "style-abc123.css", "body{}");
    write_file(web / "privacy" / "index.html", "<!doctype html><title>Privacy</title>");
    write_file(web / "support" / "index.html", "<!doctype html><title>Support</title>");
    write_file(web / "acknowledgments" / "index.html",
               "<!doctype html><title>Acknowledgments</title>");
    write_file(web / "manifest.webmanifest", "{}");
    write_file(web / ".well-known" / "assetlinks.json", "[]");
    write_file(web / "favicon.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
}

// Runs one command of our own on the cluster's maintenance database.
void run_on_cluster(const std::string& socket_folder, const std::string& sql) {
    // The host is a folder, so libpq connects through the Unix socket in it. The postgres database
    // is used because a database can't be dropped over a connection to itself.
    std::string url = "postgresql://vespane@/postgres?host=" + socket_folder;
    PGconn* conn = PQconnectdb(url.c_str());
    // Holds a copy of the message: the text from PQerrorMessage belongs to the connection and is
    // gone after PQfinish, so the exception is thrown only at the end.
    std::string failure;
    if (PQstatus(conn) != CONNECTION_OK) {
        failure = PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, sql.c_str());
        // PGRES_COMMAND_OK stands for a statement that returns no rows; a SELECT would be reported
        // as a failure here.
        if (PQresultStatus(result) != PGRES_COMMAND_OK) failure = PQerrorMessage(conn);
        PQclear(result);
    }
    PQfinish(conn);
    if (!failure.empty()) throw std::runtime_error(sql + ": " + failure);
}

bool names_a_database(const ServerOptions& options) {
    // Comparing only the start matches both "--database-url" followed by its value and
    // "--database-url=...".
    return std::any_of(options.args.begin(), options.args.end(),
                       [](const std::string& arg) { return arg.starts_with("--database-url"); });
}

int start_process(const fs::path& root, const ServerOptions& options) {
    // Port 0 lets the system choose a free port, so services can run side by side; the constructor
    // reads the chosen one from the log.
    std::vector<std::string> args = {
        VESPANE_SERVER_BINARY,       "--listen",     "127.0.0.1:0",           "--data-dir",
        (root / "data").string(),    "--web-root",   (root / "web").string(), "--updates-dir",
        (root / "updates").string(), "--public-url", kTestPublicUrl};
    // The caller's options come last so that a test can repeat one of the defaults, as the tests
    // do with --data-dir and --public-url.
    args.insert(args.end(), options.args.begin(), options.args.end());
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // Only the parent returns. The child goes on below and ends in execv or _exit, so it never
    // gets back into the test code.
    if (pid > 0) return pid;
    // The service must not outlive a test process that crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Set after the fork, so the variables reach the service without changing the environment of
    // the test process.
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    setenv("VESPANE_TEST_CLOCK_FILE", (root / "clock-offset").c_str(), 1);
    std::string log = (root / "server.log").string();
    // Standard output goes to a new log file, and the next line sends standard error to the same
    // place. log() therefore sees both, including what is printed just before a failed start.
    freopen(log.c_str(), "w", stdout);
    dup2(fileno(stdout), STDERR_FILENO);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}
}  // namespace

TestDatabase::TestDatabase(std::string socket_folder) : m_socket_folder(std::move(socket_folder)) {
    std::random_device random;
    // Made of lower-case letters, digits and underscores only, so the name can stand unquoted in
    // the SQL and in the URL.
    m_name = "vespane_test_" + std::to_string(getpid()) + "_" + std::to_string(random());
    run_on_cluster(m_socket_folder, "CREATE DATABASE " + m_name);
}

TestDatabase::~TestDatabase() {
    try {
        // FORCE ends connections that are still open, which would otherwise make PostgreSQL refuse
        // the drop.
        run_on_cluster(m_socket_folder, "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The cluster is thrown away at the end of the run anyway.
    }
}

std::string TestDatabase::url() const {
    return "postgresql://vespane@/" + m_name + "?host=" + m_socket_folder;
}

// Without the variable there is no cluster and the result is empty. If it is set but the file is
// missing or its first line is empty, this throws, so a run meant for PostgreSQL can't quietly go
// on without it.
std::optional<std::string> test_cluster_folder() {
    const char* state = std::getenv("VESPANE_TEST_POSTGRES_STATE");
    if (!state) return std::nullopt;
    std::string folder = read_file(state);
    folder = folder.substr(0, folder.find('\n'));
    if (folder.empty())
        throw std::runtime_error(std::string("no test cluster is running: ") + state);
    return folder;
}

ServerProcess::ServerProcess(ServerOptions options) : m_root(fresh_folder()) {
    write_fixture_pages(web_root());
    fs::create_directories(updates_dir());
    // A test that names its own database keeps it; otherwise each service gets a fresh one when a
    // cluster is there. It has to exist before start_process, since its URL is among the
    // arguments.
    if (auto cluster = test_cluster_folder(); cluster && !names_a_database(options)) {
        m_database = std::make_unique<TestDatabase>(*cluster);
        options.args.insert(options.args.end(), {"--database-url", m_database->url()});
    }
    m_pid = start_process(m_root, options);
    std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
    // Polls the log for the address line for up to 500 pauses of 20 ms, about ten seconds.
    for (int i = 0; i < 500; ++i) {
        std::smatch match;
        std::string text = log();
        if (std::regex_search(text, match, listening)) {
            m_port = std::stoi(match[1]);
            return;
        }
        // Notices a service that exits during start without waiting for the time limit. waitpid
        // has then reaped it, so m_pid is set to -1 to mark that no process is left.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            throw std::runtime_error("the service stopped at start:\n" + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("the service did not start:\n" + log());
}

ServerProcess::~ServerProcess() {
    // After stop() m_pid is -1 and must not be passed on: kill(-1, ...) would signal every process
    // the user may signal. The members are destroyed after this body, so the test database is
    // dropped once the service has ended.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    // With an error code, remove_all reports a failure there and does not throw out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

// Sends the signal, then polls for about 30 seconds and turns to SIGKILL if the process is still
// there. A second call returns -1 at once.
int ServerProcess::stop(int signal) {
    if (m_pid <= 0) return -1;
    kill(m_pid, signal);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1500 && (done = waitpid(m_pid, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    // Death by signal is reported as a shell does it: SIGKILL gives 128 + 9 = 137, which can't be
    // confused with a clean 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ServerProcess::log() const { return read_file(m_root / "server.log"); }

// Returns the log as it stands after at most about five seconds, whether or not the text turned
// up, so callers still have to search the result.
std::string ServerProcess::wait_for_log(const std::string& text) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string current = log();
    while (current.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        current = log();
    }
    return current;
}

// The service gets this file's path through VESPANE_TEST_CLOCK_FILE. Each call overwrites the
// offset and does not add to it: two calls with 10 leave 10, not 20.
void ServerProcess::shift_clock(long long seconds) {
    write_file(m_root / "clock-offset", std::to_string(seconds));
}

// `n` counts from 1 and must not be 0, as it is used as n - 1 below. Unlike wait_for_log, this
// throws when the mail doesn't come in time.
std::string ServerProcess::wait_for_mail(size_t n) const {
    fs::path outbox = data_dir() / "outbox";
    for (int i = 0; i < 250; ++i) {
        std::vector<fs::path> mails;
        std::error_code ec;
        // The outbox may not exist yet; with the error code that reads as an empty folder and the
        // loop tries again.
        for (const auto& entry : fs::directory_iterator(outbox, ec))
            if (entry.path().extension() == ".eml") mails.push_back(entry.path());
        if (mails.size() >= n) {
            // A folder is listed in no particular order, so the numbering relies on file names
            // that sort in the order of sending.
            std::sort(mails.begin(), mails.end());
            return read_file(mails[n - 1]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("mail " + std::to_string(n) + " did not arrive in the outbox");
}

Browser::Browser(const ServerProcess& server) : m_client("127.0.0.1", server.port()) {
    // A service that refuses a body early closes the connection; that is an answer, not a crash.
    signal(SIGPIPE, SIG_IGN);
    m_client.set_read_timeout(30, 0);
}

httplib::Headers Browser::headers() const {
    if (m_cookie.empty()) return {};
    return {{"Cookie", m_cookie}};
}

// Every request passes its result through here, so a session cookie is picked up or dropped
// without the test doing anything. A failed request leaves the cookie as it was.
httplib::Result Browser::keep(httplib::Result result) {
    if (!result) return result;
    for (auto [it, end] = result->headers.equal_range("Set-Cookie"); it != end; ++it) {
        std::string value = it->second.substr(0, it->second.find(';'));
        // "sid=abc; Path=/" is cut to "sid=abc" and kept, while "sid=; Max-Age=0" is cut to "sid="
        // and clears the cookie. There is room for one cookie, so the last header wins.
        m_cookie = value.back() == '=' ? "" : value;
    }
    return result;
}

httplib::Result Browser::get(const std::string& path) {
    return keep(m_client.Get(path, headers()));
}

httplib::Result Browser::post(const std::string& path, const std::string& body) {
    return keep(m_client.Post(path, headers(), body, "application/json"));
}

httplib::Result Browser::post_json(const std::string& path, const nlohmann::json& body) {
    return post(path, body.dump());
}

httplib::Result Browser::put_json(const std::string& path, const nlohmann::json& body) {
    return keep(m_client.Put(path, headers(), body.dump(), "application/json"));
}

httplib::Result Browser::del_json(const std::string& path, const nlohmann::json& body) {
    return keep(m_client.Delete(path, headers(), body.dump(), "application/json"));
}

httplib::Result Browser::del(const std::string& path) {
    return keep(m_client.Delete(path, headers()));
}

// Reads until the service closes the connection or stays silent for 15 seconds, so a request that
// leaves the connection open costs that whole wait. If connecting fails, the answer is "".
std::string raw_request(int port, const std::string& request) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    timeval silence{15, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &silence, sizeof silence);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
    }
    close(fd);
    return answer;
}

nlohmann::json json_of(const httplib::Result& result) {
    if (!result) return nullptr;
    // The false turns exceptions off: a body that isn't JSON comes back as a discarded value and
    // is returned as null, the same as a failed request.
    auto parsed = nlohmann::json::parse(result->body, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json(nullptr) : parsed;
}

std::string link_in(const std::string& mail, const std::string& prefix) {
    size_t start = mail.find(prefix);
    if (start == std::string::npos) return "";
    // If the link ends the mail, `end` is npos and the length below becomes very large; substr
    // then simply stops at the end of the text.
    size_t end = mail.find_first_of(" \r\n", start);
    return mail.substr(start, end - start);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned. That
// is how an empty link becomes an empty token.
std::string last_segment(const std::string& url) { return url.substr(url.rfind('/') + 1); }

}  // namespace vespane::server::testing
