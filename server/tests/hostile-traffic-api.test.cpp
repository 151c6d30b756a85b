// The service under hostile traffic: slow and idle connections, bombs of body, header and
// range, deep JSON, smuggling shapes, login floods and forged lockouts. Every case is bounded
// in time and talks to the real binary over loopback only.
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "api-helpers.h"
#include "raw-connection.h"

namespace vespane::server::testing {

namespace {
using Clock = std::chrono::steady_clock;

// Reads the VmRSS line that Linux keeps for each process, given in KiB. The number starts after
// the six characters of the label; stol skips the blanks before it and stops at the unit. The
// result is -1 when the line can't be found, for instance because the process is gone.
long resident_kib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Without a line end, find gives npos and the whole text is returned, so an empty answer stays
// empty and fails the comparison with a status.
std::string status_line(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// Times one session check by a new client without a cookie, which has to be answered 401. A wrong
// answer is recorded as a failure, but the time is still returned.
double me_milliseconds(const ServerProcess& server) {
    Browser client(server);
    auto start = Clock::now();
    auto res = client.get("/api/auth/me");
    EXPECT_TRUE(res && res->status == 401);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The head is left open: each case adds its own framing fields and the blank line that ends it.
const std::string kPost =
    "POST /api/feedback HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";

// The head of an upload of `length` bytes, with the session `cookie` when one is given.
std::string upload_head(size_t length, const std::string& cookie = "") {
    // Only the head is built. The caller decides how much of the announced body follows, which
    // lets a test see what the service does before the body arrives.
    return "POST /api/sync/upload HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
           (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

// A login from `address` as a trusted proxy reports it; the status, or -1 without an answer.
int login_from(const ServerProcess& server, const std::string& address, const std::string& email,
               const std::string& password) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60, 0);
    nlohmann::json body = {{"email", email}, {"password", password}};
    auto res = client.Post("/api/auth/login", {{"X-Forwarded-For", "198.51.100.1, " + address}},
                           body.dump(), "application/json");
    return res ? res->status : -1;
}
}  // namespace

// A service per test keeps connections, failed logins and memory use of one case out of the next.
class HostileTraffic : public ::testing::Test {
protected:
    ServerProcess server;
};

TEST_F(HostileTraffic, SlowAndIdleConnectionsDoNotDelayOthersAndSlowOnesAreCut) {
    // These hundred connections send nothing at all, while the forty slow ones below keep sending.
    std::vector<std::unique_ptr<Connection>> idle;
    for (int i = 0; i < 100; ++i) idle.push_back(std::make_unique<Connection>(server.port(), 20));
    std::vector<std::unique_ptr<Connection>> slow;
    for (int i = 0; i < 40; ++i) slow.push_back(std::make_unique<Connection>(server.port(), 20));
    // Atomic because this thread sets it while the dribbler reads it.
    std::atomic<bool> stop{false};
    std::thread dribbler([&] {
        // One header byte per connection every second, as a slowloris client sends.
        for (int i = 0; i < 15 && !stop; ++i) {
            // The first byte looks like the start of a method and the rest extend it, so the
            // request line never ends. Fifteen rounds bound the thread even if stop is not set.
            for (auto& c : slow) c->send_text(i == 0 ? "G" : "X");
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    auto started = Clock::now();
    // The twenty checks run while the 140 other connections are held, so a service that gave each
    // of them a worker could run out here.
    for (int i = 0; i < 20; ++i) EXPECT_LT(me_milliseconds(server), 500.0) << "request " << i;

    EXPECT_TRUE(slow.front()->closed_by_service())
        << "a head that never ends is cut at its deadline";
    double cut_after = std::chrono::duration<double>(Clock::now() - started).count();
    // The dribbler uses the slow connections and must be joined before they are destroyed. The
    // checks before this are EXPECT, because an ASSERT would return with the thread still joinable
    // and end the whole test program.
    stop = true;
    dribbler.join();
    // The last byte is sent about 14 seconds after the start. A cut before that happens while
    // bytes still arrive, so the deadline covers the whole head; a timeout that each byte restarts
    // would not have fired.
    EXPECT_LT(cut_after, 14.0);
    EXPECT_TRUE(idle.front()->closed_by_service()) << "an idle connection is closed too";
    EXPECT_LT(me_milliseconds(server), 500.0);
}

TEST_F(HostileTraffic, BodyAndHeaderBombsAreRefusedBeforeMemoryGrows) {
    // The baseline for the comparison at the end. The check after it rules out the -1 of a failed
    // reading.
    long before = resident_kib(server.pid());
    ASSERT_GT(before, 0);

    {  // A chunked body far over the route's limit.
        Connection c(server.port());
        ASSERT_TRUE(c.send_text(kPost + "Transfer-Encoding: chunked\r\n\r\n"));
        std::string chunk(1 << 20, 'x');
        // A chunk starts with its size in hexadecimal, here 100000 for 1 MiB.
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        // The sending is done in the loop condition. It stops after 64 MiB, or sooner once the
        // service has closed and a send fails.
        for (int i = 0; i < 64 && c.send_text(size + chunk + "\r\n"); ++i) {
        }
        EXPECT_EQ(status_line(c.read_all()), "HTTP/1.1 413 Payload Too Large");
    }
    {  // An announced length over the limit is refused before any of it is read.
        // Ten thousand million doesn't fit in 32 bits either, so a length cut down to that width
        // would not pass for a small one.
        std::string answer = raw_request(server.port(),
                                         "POST /api/sync/upload HTTP/1.1\r\nHost: x\r\n"
                                         "Content-Length: 10000000000\r\n\r\n");
        EXPECT_EQ(status_line(answer), "HTTP/1.1 413 Payload Too Large");
    }
    {  // Without a length the body is empty: the bytes after the head are read as the next request.
        Connection c(server.port());
        // The result of the send is ignored, because the service may close before it has taken all
        // 8 MiB.
        c.send_text(kPost + "\r\n" + std::string(8 << 20, 'x'));
        std::string answer = c.read_all();
        EXPECT_EQ(status_line(answer), "HTTP/1.1 400 Bad Request");
        EXPECT_NE(answer.find("the body is not valid JSON"), std::string::npos)
            << answer.substr(0, 400);
    }
    {  // A chunk extension that never ends, and trailers that never end.
        // The first start opens a chunk of two bytes and its extension. The second ends the body
        // with the zero chunk and opens a trailer field. Neither line is ever finished, so the
        // letters that follow belong to framing, not to the body.
        for (std::string start : {"2;", "0\r\nX-Trailer: "}) {
            SCOPED_TRACE(start);
            Connection c(server.port());
            ASSERT_TRUE(c.send_text(kPost + "Transfer-Encoding: chunked\r\n\r\n" + start));
            for (int i = 0; i < 32 && c.send_text(std::string(1 << 20, 'a')); ++i) {
            }
            EXPECT_EQ(status_line(c.read_all()), "HTTP/1.1 431 Request Header Fields Too Large");
        }
    }
    {  // Many small chunk extensions that together pass a head's size.
        Connection c(server.port());
        // A chunk here is one space of data with an extension of 30 letters. All 2000 carry only
        // 2000 bytes of body but 60000 of extensions, so a limit on each line or on the body would
        // not stop them; they have to be added up.
        std::string chunks;
        for (int i = 0; i < 2000; ++i) chunks += "1;" + std::string(30, 'e') + "\r\n \r\n";
        c.send_text(kPost + "Transfer-Encoding: chunked\r\n\r\n" + chunks);
        EXPECT_EQ(status_line(c.read_all()), "HTTP/1.1 431 Request Header Fields Too Large");
    }
    {  // One endless header line.
        Connection c(server.port());
        c.send_text("GET / HTTP/1.1\r\nHost: x\r\nX-Big: ");
        for (int i = 0; i < 32 && c.send_text(std::string(1 << 20, 'a')); ++i) {
        }
        EXPECT_EQ(status_line(c.read_all()), "HTTP/1.1 431 Request Header Fields Too Large");
    }
    {  // Many small header fields.
        // The 500 fields take less than 5 KB together, while the range test below gets through
        // with a longer head. It is therefore the number of fields that is refused, not their
        // size.
        std::string head = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
        for (int i = 0; i < 500; ++i) head += "X" + std::to_string(i) + ": y\r\n";
        EXPECT_EQ(status_line(raw_request(server.port(), head + "\r\n")),
                  "HTTP/1.1 431 Request Header Fields Too Large");
    }
    // The cases above offer the service between 8 and 64 MiB in a single flood. Growth under 16
    // MiB shows that these were not kept.
    long after = resident_kib(server.pid());
    EXPECT_LT(after - before, 16 * 1024)
        << "resident memory grew from " << before << " KiB to " << after << " KiB";
    EXPECT_LT(me_milliseconds(server), 1000.0);
}

TEST_F(HostileTraffic, ManyRangesGetTheWholeFileOnce) {
    std::string script(256 * 1024, 's');
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is requested.
    std::ofstream(server.web_root() / "assets" / "main-abc.js", std::ios::binary) << script;
    // The header asks for the whole file 2001 times. Serving that literally would send about 500
    // MiB for a request of some 6 KB.
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 2000; ++i) ranges += ",0-";
    std::string answer =
        raw_request(server.port(),
                    "GET /assets/main-abc.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                    "Range: " +
                        ranges + "\r\n\r\n");
    EXPECT_EQ(status_line(answer), "HTTP/1.1 200 OK");
    // The body is what remains after the blank line, whose four bytes are taken off too. Its size
    // equals one copy of the file.
    EXPECT_EQ(answer.size() - answer.find("\r\n\r\n") - 4, script.size());

    // A single range still works. Both ends are included, so 10-19 is ten bytes, and the total is
    // 256 * 1024 = 262144.
    answer = raw_request(server.port(),
                         "GET /assets/main-abc.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                         "Range: bytes=10-19\r\n\r\n");
    EXPECT_EQ(status_line(answer), "HTTP/1.1 206 Partial Content");
    EXPECT_NE(answer.find("Content-Range: bytes 10-19/262144\r\n"), std::string::npos)
        << answer.substr(0, 400);
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "ssssssssss");

    // The start lies past the last byte, 262143, so there is nothing to send.
    answer = raw_request(server.port(),
                         "GET /assets/main-abc.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                         "Range: bytes=300000-\r\n\r\n");
    EXPECT_EQ(status_line(answer), "HTTP/1.1 416 Range Not Satisfiable");
}

TEST_F(HostileTraffic, DeeplyNestedUploadIsRefusedAndTheServiceLives) {
    Browser anna(server);
    register_user(anna, "anna@example.org");
    // The brackets match, so only the depth of 50000 is wrong. A parser that calls itself for each
    // level could run out of stack on these 100 KB and take the process down, which the session
    // check afterwards would show.
    std::string nested =
        R"({"observations":)" + std::string(50000, '[') + std::string(50000, ']') + "}";
    expect_error(anna.post("/api/sync/upload", nested), 400,
                 "Invalid request: the body is nested too deeply");
    EXPECT_EQ(anna.get("/api/auth/me")->status, 200);
}

// Arrays of many small objects once cost time quadratic in their count while parsing, and a
// stop waited for the worker that parsed them.
TEST(HostileTrafficStop, UploadsOfManySmallObjectsNeitherStallTheServiceNorHoldItsStop) {
    ServerProcess server;
    Browser anna(server);
    register_user(anna, "anna@example.org");
    // At three bytes for each object, 512 KiB hold about 175000 of them. The last one is added
    // without a comma to keep the JSON valid.
    std::string objects = R"({"observations":[)";
    while (objects.size() < 512 * 1024) objects += "{},";
    objects += "{}]}";
    // The uploads run in parallel, each through its own client with the session of the one
    // account. They use local variables by reference, so they have to end before this test
    // returns.
    std::vector<std::future<int>> uploads;
    for (int i = 0; i < 4; ++i)
        uploads.push_back(std::async(std::launch::async, [&] {
            Browser device(server);
            device.set_cookie(anna.cookie());
            auto res = device.post("/api/sync/upload", objects);
            return res ? res->status : -1;
        }));
    // Gives the uploads time to reach the service, so that the stop meets them at work.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto start = Clock::now();
    int exit_code = server.stop(SIGTERM);
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    // An exit code of 128 plus the signal number stands for a process that had to be killed. The
    // service must end by itself on SIGTERM.
    EXPECT_NE(exit_code, 128 + SIGKILL);
    EXPECT_LT(took, 25.0) << "the stop ends within its grace period";
    // The status is not checked, since an upload cut off by the stop has no answer and gives -1.
    for (auto& upload : uploads) upload.get();
}

TEST_F(HostileTraffic, SmugglingShapesAnswer400AndClose) {
    // In the first shapes the length of the body can be read in two ways: a length beside chunked
    // in either order, two different lengths, or codings other than a single chunked. A proxy and
    // a service that disagree on where a body ends could take its rest for another request. The
    // later shapes have a missing, repeated or malformed Host, and the last a broken percent
    // escape.
    const char* shapes[] = {
        "POST /api/feedback HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nTransfer-Encoding: "
        "chunked\r\n\r\n0\r\n\r\n",
        "POST /api/feedback HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: "
        "4\r\n\r\n0\r\n\r\n",
        "POST /api/feedback HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: "
        "4\r\n\r\n{}{}",
        "POST /api/feedback HTTP/1.1\r\nHost: x\r\nContent-Length: 2, 4\r\n\r\n{}{}",
        "POST /api/feedback HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n{}",
        "POST /api/feedback HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, gzip\r\n\r\n{}",
        "POST /api/feedback HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
        "2\r\n{}\r\n0\r\n\r\n",
        "POST /api/feedback HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
        "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
        "POST /api/feedback HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
        "GET /api/auth/me HTTP/1.1\r\n\r\n",
        "GET /api/auth/me HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n",
        "GET /api/auth/me HTTP/1.1\r\nHost: a b\r\n\r\n",
        "GET /api/auth/me HTTP/1.1\r\nHost: user@host\r\n\r\n",
        "GET /api/auth/me HTTP/1.1\r\nHost: [::1\r\n\r\n",
        "GET /api/auth/me HTTP/1.1\r\nHost: \r\n\r\n",
        "GET /api/auth/me HTTP/1.0\r\nHost: a b\r\n\r\n",
        "GET /a%zz HTTP/1.1\r\nHost: x\r\n\r\n",
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        Connection c(server.port(), 5);
        ASSERT_TRUE(c.send_text(shape));
        auto start = Clock::now();
        std::string answer = c.read_all();
        // Nine characters are the version and a space, so the same check fits answers in HTTP/1.0
        // and HTTP/1.1.
        EXPECT_EQ(status_line(answer).substr(9), "400 Bad Request");
        if (answer.starts_with("HTTP/1.1"))  // HTTP/1.0 closes unless told otherwise
            EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
        // These requests don't ask for the connection to be closed, so a quick end of the reading
        // comes from the service.
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 4.0)
            << "the service closed";
    }
    // A 401 instead of a 400 means that the request was accepted and reached the session check.
    EXPECT_EQ(status_line(raw_request(server.port(), "GET /api/auth/me HTTP/1.0\r\n\r\n")),
              "HTTP/1.0 401 Unauthorized")
        << "HTTP/1.0 needs no Host";
    // A target may also be a full URL. The second one has its scheme in capitals, an IPv6 host
    // with a port, and a query, and must still lead to the same route.
    for (const char* target : {"http://x/api/auth/me", "HTTP://[::1]:8080/api/auth/me?a=1"}) {
        EXPECT_EQ(status_line(raw_request(server.port(), std::string("GET ") + target +
                                                             " HTTP/1.1\r\nHost: x\r\n"
                                                             "Connection: close\r\n\r\n")),
                  "HTTP/1.1 401 Unauthorized")
            << "absolute-form target " << target;
    }
}

// All 200 requests start at about the same time from one address. Each has to get its own answer,
// so a connection refused or dropped under the load lowers the count.
TEST_F(HostileTraffic, ABurstOfConnectionsIsQueuedNotDropped) {
    std::vector<std::future<std::string>> answers;
    for (int i = 0; i < 200; ++i)
        answers.push_back(std::async(std::launch::async, [this] {
            return status_line(
                raw_request(server.port(),
                            "GET /api/auth/me HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
        }));
    int answered = 0;
    // The comparison adds one for each expected answer.
    for (auto& answer : answers) answered += answer.get() == "HTTP/1.1 401 Unauthorized";
    EXPECT_EQ(answered, 200);
}

TEST(HostileTrafficCaps, ConnectionsPerClientAreCapped) {
    ServerProcess server({{}, {"--max-connections-per-client", "5"}});
    std::vector<std::unique_ptr<Connection>> held;
    for (int i = 0; i < 5; ++i) held.push_back(std::make_unique<Connection>(server.port(), 5));
    // A connect can succeed before the service has accepted the connection. The pause lets it
    // count all five first; otherwise the extra one might still find room.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Connection extra(server.port(), 5);
    extra.send_text("GET /api/auth/me HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(extra.read_all(), "") << "the sixth connection is closed unanswered";
    // Destroying one connection frees a place. The service needs a moment to notice that, hence
    // the second pause.
    held.pop_back();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(
        status_line(raw_request(
            server.port(), "GET /api/auth/me HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")),
        "HTTP/1.1 401 Unauthorized");
}

// The password pool is one queue behind one or two threads: a session check that had to wait in
// it would be answered after every login queued before it. Comparing the order of the answers,
// rather than a time, holds on a machine of any speed and load.
TEST_F(HostileTraffic, AFullPasswordPoolAnswers503WhileOtherRequestsStayFast) {
    struct Login {
        std::string answer;
        Clock::time_point answered;
    };
    // Every login names another account, so the limit on failures per account stays out of the
    // way.
    std::vector<std::future<Login>> logins;
    for (int i = 0; i < 48; ++i)
        logins.push_back(std::async(std::launch::async, [this, i] {
            std::string body = R"({"email":"nobody)" + std::to_string(i) +
                               R"(@example.org","password":"password123"})";
            std::string answer =
                raw_request(server.port(),
                            "POST /api/auth/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                            "Content-Type: application/json\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body);
            // The time is taken after the whole answer has been read, which makes it comparable
            // with the time of the session check.
            return Login{answer, Clock::now()};
        }));
    // Lets the logins fill the queue before the session check is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The measured time is dropped on purpose; only the moment of the answer counts here.
    me_milliseconds(server);
    auto me_answered = Clock::now();
    int busy = 0;
    int checked = 0;
    int checked_after_me = 0;
    for (auto& future : logins) {
        Login login = future.get();
        if (status_line(login.answer) == "HTTP/1.1 503 Service Unavailable") {
            ++busy;
            EXPECT_NE(login.answer.find("Retry-After: "), std::string::npos) << login.answer;
            continue;
        }
        // Whatever is not a 503 counts as checked.
        ++checked;
        checked_after_me += login.answered > me_answered;
    }
    // Without a single 503 the queue was never full, and the comparison below would say little.
    EXPECT_GT(busy, 0);
    // More than half of the checked logins must be answered after the session check. With 20
    // checked, 11 are enough and 10 are not.
    EXPECT_GT(checked_after_me * 2, checked)
        << "the session check waited behind the password queue: only " << checked_after_me << " of "
        << checked << " checked logins were answered after it";
}

TEST_F(HostileTraffic, AnUploadWithoutALiveSessionIsRefusedBeforeItsBody) {
    // One round sends no cookie at all, the other a session that the service never issued.
    for (std::string cookie : {"", "vespane_session=forged"}) {
        SCOPED_TRACE(cookie);
        Connection c(server.port(), 5);
        ASSERT_TRUE(c.send_text(upload_head(20 << 20, cookie)));
        std::string answer = c.read_some();
        EXPECT_EQ(status_line(answer), "HTTP/1.1 401 Unauthorized") << "no body byte was sent";
        // The client still owes the announced 20 MiB. On a connection kept open, those bytes could
        // not be told from a next request.
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
    }
}

TEST(HostileTrafficMemory, BodiesPastTheMemoryBudgetGet503AtOnce) {
    ServerProcess server({{}, {"--memory-budget-mib", "16"}});
    Browser anna(server);
    register_user(anna, "anna@example.org");
    Connection held(server.port(), 60);
    // The head announces 10 MiB of the budget of 16, and a single byte of body starts the upload.
    // It then stays open while the others are tried.
    ASSERT_TRUE(held.send_text(upload_head(10 << 20, anna.cookie()) + "{"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // A second 10 MiB would make 20 and pass the budget. The answer has to come from the head
    // alone, since no body is sent.
    Connection over(server.port(), 5);
    ASSERT_TRUE(over.send_text(upload_head(10 << 20, anna.cookie())));
    std::string answer = over.read_some();
    EXPECT_EQ(status_line(answer), "HTTP/1.1 503 Service Unavailable");
    EXPECT_NE(answer.find("Retry-After: "), std::string::npos) << answer;

    // Completes the announced length, with the brace as its first byte. A lone brace followed by
    // spaces is not valid JSON, so a 400 here means that the body was read to its end and parsed.
    held.send_text(std::string((10 << 20) - 1, ' '));
    EXPECT_EQ(status_line(held.read_some()), "HTTP/1.1 400 Bad Request")
        << "the held upload was read whole";
    // This body is 6 MiB and 20 bytes long. If the 10 MiB of the held upload still counted, the
    // sum would pass the budget by those 20 bytes.
    std::string copy = R"({"encryptedData":")" + std::string(6 << 20, 'A') + R"("})";
    auto res = anna.post("/api/sync/upload", copy);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << "its room is free again";
}

// Guesses from an address at its limit are answered before they reach the password queue, and
// part of that queue is kept for addresses without recent failures.
TEST(HostileTrafficLogins, ACleanAddressSignsInDuringLoginFloods) {
    // With loopback as a trusted proxy, each login can choose the client address it seems to come
    // from.
    ServerProcess server({{}, {"--trusted-proxy", "127.0.0.1"}});
    Browser anna(server);
    register_user(anna, "anna@example.org");
    // Five failures bring this address to its limit for the account before the flood starts, so
    // that the flood sees nothing but 429.
    for (int i = 0; i < 5; ++i)
        login_from(server, "203.0.113.7", "anna@example.org", "wrong-guess");

    std::atomic<bool> stop{false};
    // Starts one guesser that repeats a wrong login until stop is set and returns how often it got
    // each status. Address and email are copied because the parameters are gone once this call
    // returns; server and stop are shared and must outlive the guessers.
    auto flood = [&](std::string address, std::string email) {
        return std::async(std::launch::async, [&server, &stop, address, email] {
            std::map<int, int> answers;
            while (!stop) {
                ++answers[login_from(server, address, email, "wrong-guess")];
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return answers;
        });
    };
    {  // One address at its limit, many connections.
        std::vector<std::future<std::map<int, int>>> guessers;
        for (int i = 0; i < 24; ++i) guessers.push_back(flood("203.0.113.7", "anna@example.org"));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // The right password for the same account, but from another address, works in the middle
        // of the flood. The limit reached above thus doesn't lock the owner out.
        EXPECT_EQ(login_from(server, "192.0.2.44", "anna@example.org", "password123"), 200);
        stop = true;
        for (auto& guesser : guessers) {
            auto answers = guesser.get();
            // The size has to be checked before the next line, because looking up 429 in the map
            // would add it when it is absent.
            EXPECT_EQ(answers.size(), 1u) << "every guess is answered 429, none waits or gets 503";
            EXPECT_GT(answers[429], 0);
        }
    }
    // The guessers of the next part would end at once if this stayed set.
    stop = false;
    {  // Eight addresses, three connections each, guessing until their limits stop them.
        std::vector<std::future<std::map<int, int>>> guessers;
        for (int i = 0; i < 24; ++i)
            guessers.push_back(flood("198.18.0." + std::to_string(i % 8 + 1),
                                     "user" + std::to_string(i % 8) + "@example.org"));
        std::this_thread::sleep_for(std::chrono::seconds(5));
        EXPECT_EQ(login_from(server, "192.0.2.45", "anna@example.org", "password123"), 200);
        stop = true;
        // The answers may differ here, so they are only waited for.
        for (auto& guesser : guessers) guesser.get();
    }
}

TEST(HostileTrafficLogins, FailuresBackOffPerAccountAndAddressAndAreCountedAtomically) {
    ServerProcess server({{}, {"--trusted-proxy", "127.0.0.1"}});
    Browser anna(server);
    register_user(anna, "anna@example.org");
    // Hides the function of the same name above, with the account fixed and a shorter timeout.
    auto login_from = [&](const std::string& address, const std::string& password) {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(30, 0);
        nlohmann::json body = {{"email", "anna@example.org"}, {"password", password}};
        auto res = client.Post("/api/auth/login", {{"X-Forwarded-For", "198.51.100.1, " + address}},
                               body.dump(), "application/json");
        return res ? res->status : -1;
    };

    std::vector<std::future<int>> guesses;
    // The sixteen guesses differ and run at the same time. If the service read the count and
    // raised it in separate steps, several could pass on the same old value and more than five
    // would be checked.
    for (int i = 0; i < 16; ++i)
        guesses.push_back(std::async(std::launch::async, [&, i] {
            return login_from("203.0.113.66", "guess" + std::to_string(i) + "xx");
        }));
    int checked = 0;
    for (auto& guess : guesses) checked += guess.get() == 401;
    EXPECT_LE(checked, 5) << "simultaneous guesses get no more checks than the limit";
    // Even the right password is refused here, so the limit is applied whatever the password.
    EXPECT_EQ(login_from("203.0.113.66", "password123"), 429) << "the guessing address backs off";
    // The same password from an address without failures is accepted, so the count belongs to the
    // pair of account and address.
    EXPECT_EQ(login_from("192.0.2.44", "password123"), 200) << "the owner signs in from elsewhere";
}

TEST_F(HostileTraffic, NamesThatWouldBreakAMailLineAreRefused) {
    Browser anna(server);
    expect_error(
        anna.post_json("/api/auth/register", account_body("anna@example.org", "password123",
                                                          "Anna\nVisit https://evil.example")),
        400, "First name must be one line of text");
    // The update below needs a session, so the account is now registered with an ordinary name.
    register_user(anna, "anna@example.org");
    // Written into a mail header as it is, this name would end its line and start a Bcc field of
    // its own.
    expect_error(anna.put_json("/api/auth/me", {{"firstName", "Anna\r\nBcc: x@example.org"}}), 400,
                 "First name must be one line of text");
    // U+2028 is the Unicode line separator. It is neither CR nor LF, so a check for those two
    // alone would let it through.
    expect_error(anna.post_json("/api/feedback", {{"message", "hi"}, {"name", "A\u2028B"}}), 400,
                 "Name must be one line of text");
}

TEST_F(HostileTraffic, TheDataFolderAndItsFilesAreTheServicesOwn) {
    Browser anna(server);
    register_user(anna, "anna@example.org");
    // The walk starts after the registration mail has appeared, so that the files written for a
    // real account are there to be checked.
    server.wait_for_mail(1);
    namespace fs = std::filesystem;
    // The mask keeps the nine permission bits, which must be exactly read, write and search for
    // the owner.
    EXPECT_EQ(fs::status(server.data_dir()).permissions() & fs::perms::all, fs::perms::owner_all);
    for (const auto& entry : fs::recursive_directory_iterator(server.data_dir())) {
        SCOPED_TRACE(entry.path().string());
        // Only the bits of group and others are tested, as files and folders may differ in those
        // of the owner.
        auto others = fs::perms::group_all | fs::perms::others_all;
        EXPECT_EQ(entry.status().permissions() & others, fs::perms::none);
    }
}

TEST_F(HostileTraffic, LoggedPathsCannotForgeLogLines) {
    // Decoded, the path holds a line end followed by what looks like the log line of a successful
    // login.
    raw_request(server.port(),
                "GET /x%0d%0aPOST%20/api/auth/login%20200%201.0ms HTTP/1.1\r\nHost: x\r\n"
                "Connection: close\r\n\r\n");
    std::string log = server.wait_for_log("GET /x\\x0d\\x0a");
    // The log shows the decoded bytes as backslash escapes, spaces included, so the path stays one
    // word on one line and the real status 404 follows it.
    EXPECT_NE(log.find("GET /x\\x0d\\x0aPOST\\x20/api/auth/login\\x20200\\x201.0ms 404 "),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("\nPOST /api/auth/login 200"), std::string::npos) << log;
}

TEST_F(HostileTraffic, AnswersCarryTheirSecurityHeaders) {
    Browser browser(server);
    for (const char* page : {"/", "/shared/AbC_123", "/privacy/"}) {
        SCOPED_TRACE(page);
        auto res = browser.get(page);
        std::string policy = res->get_header_value("Content-Security-Policy");
        EXPECT_NE(policy.find("default-src 'self'"), std::string::npos) << policy;
        EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
        // Searching for the bare letters covers both http and https, as an origin or as a scheme.
        EXPECT_EQ(policy.find("http"), std::string::npos)
            << "no other origin is allowed: " << policy;
        EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_FALSE(res->has_header("Strict-Transport-Security")) << "not over plain http";
    }
    // The address of a shared page identifies what is shared, so it must not be passed on to other
    // sites as the referrer. The start page has no such header.
    EXPECT_EQ(browser.get("/shared/AbC_123")->get_header_value("Referrer-Policy"), "no-referrer");
    EXPECT_FALSE(browser.get("/")->has_header("Referrer-Policy"));
    auto api = browser.get("/api/auth/me");
    EXPECT_EQ(api->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_FALSE(api->has_header("Content-Security-Policy"));

    // The test still connects over plain http. The header therefore follows the configured public
    // address, not the connection. Its value is 365 days in seconds.
    ServerProcess https_service({{{"VESPANE_PUBLIC_URL", "https://vespane.test"}},
                                 {"--public-url", "https://vespane.test"}});
    Browser over_https(https_service);
    EXPECT_EQ(over_https.get("/")->get_header_value("Strict-Transport-Security"),
              "max-age=31536000");
}

TEST_F(HostileTraffic, AnalyticsOriginsAreAllowedForScriptsAndRequestsOnly) {
    ServerProcess with_tag(
        {{}, {"--analytics-origins", "https://tags.example.org https://*.collect.example.org"}});
    Browser browser(with_tag);
    std::string policy = browser.get("/")->get_header_value("Content-Security-Policy");
    // The leading space joins the list to 'self', and the semicolon makes sure that the directive
    // ends after these two origins.
    const std::string both = " https://tags.example.org https://*.collect.example.org;";
    EXPECT_NE(policy.find("script-src 'self'" + both), std::string::npos) << policy;
    EXPECT_NE(policy.find("connect-src 'self'" + both), std::string::npos) << policy;
    size_t named = 0;
    // Counts each place where the first origin stands, moving on by one character after a hit. Two
    // places are the script and connect directives checked above.
    for (size_t at = policy.find("tags.example.org"); at != std::string::npos;
         at = policy.find("tags.example.org", at + 1))
        ++named;
    EXPECT_EQ(named, 2u) << "no other directive names them: " << policy;
    // The semicolon right after 'self' shows that the default was not widened.
    EXPECT_NE(policy.find("default-src 'self';"), std::string::npos) << policy;
}

TEST_F(HostileTraffic, WritesFromAnotherOriginAreRefused) {
    httplib::Client client("127.0.0.1", server.port());
    std::string login = R"({"email":"a@example.org","password":"password123"})";
    // A web form can send text/plain to another site without the browser asking first, so the
    // Origin has to be judged here. The 403 comes although the body holds a complete login.
    auto forged =
        client.Post("/api/auth/login", {{"Origin", "https://evil.example"}}, login, "text/plain");
    expect_error(forged, 403, "This request came from another site and was refused.");
    // No Origin is sent, so Sec-Fetch-Site decides alone. A sibling host on the same site is
    // refused as well.
    auto sibling = client.Post("/api/feedback", {{"Sec-Fetch-Site", "same-site"}},
                               R"({"message":"hi"})", "application/json");
    expect_error(sibling, 403);
    auto own = client.Post("/api/feedback",
                           {{"Origin", kTestPublicUrl}, {"Sec-Fetch-Site", "same-origin"}},
                           R"({"message":"hi"})", "application/json");
    EXPECT_EQ(own->status, 201);
}

}  // namespace vespane::server::testing
