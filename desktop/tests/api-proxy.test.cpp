// api_proxy against a real HTTP server on a loopback port.
#include "bridge/api-proxy.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "temp-folder.h"

namespace vespane::desktop {
namespace {

using nlohmann::json;
using testing_support::TempFolder;

// What the last request to the server looked like.
struct Seen {
    std::string method, path, body;
    httplib::Headers headers;
    // httplib::Headers compares names without regard to case, so a header is found however the
    // proxy spelled it.
    bool has_header(const std::string& name) const { return headers.count(name) > 0; }
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? "<none>" : it->second;
    }
};

// A loopback port that listens and never accepts: it tells whether anyone tried to connect.
class SilentPort {
public:
    // Binds to port 0, which makes the system pick a free port, and then reads the chosen number
    // back with getsockname.
    SilentPort() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), length);
        // The kernel completes connections into this backlog without an accept call, which is what
        // lets connected() notice them.
        listen(m_fd, 8);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentPort() { close(m_fd); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int port() const { return m_port; }
    bool connected() const {
        pollfd waiting{m_fd, POLLIN, 0};
        // A listening socket is readable while a connection waits to be accepted. The zero timeout
        // makes this a snapshot that returns at once.
        return poll(&waiting, 1, 0) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Each test gets its own server on its own thread, an empty folder and a proxy opened on both.
// Requests go through call(), the recording handlers store what arrived, and seen() reads it back
// for comparison.
class ApiProxyTest : public testing::Test {
protected:
    void SetUp() override {
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test reads from its own.
            std::lock_guard lock(m_mutex);
            // httplib has already decoded the path and the parameters, so the recorded text is the
            // decoded form and not the bytes on the wire. Parameters come out sorted by name.
            m_seen = {req.method, req.path + (req.params.empty() ? "" : "?") + query_of(req),
                      req.body, req.headers};
            res.set_content("seen", "text/plain");
        };
        m_server.Get("/api/echo", record);
        m_server.Post("/api/echo", record);
        m_server.Put("/api/echo", record);
        m_server.Delete("/api/echo", record);
        m_server.Get("/api/after", record);
        m_server.Post("/api/after", record);
        m_server.Put("/api/after", record);
        m_server.Get(R"(/api/status/(\d+))",
                     [](const httplib::Request& req, httplib::Response& res) {
                         res.status = std::stoi(req.matches[1]);
                         // A phrase no standard knows, so a test can tell whether the proxy passes
                         // on the server's own words.
                         res.reason = "Custom Phrase";
                         res.set_content("status body", "text/plain");
                     });
        m_server.Get("/api/latin1", [](const httplib::Request&, httplib::Response& res) {
            // Byte E9 is "é" in ISO-8859-1, the charset announced here.
            res.set_content("caf\xe9", "text/plain; charset=ISO-8859-1");
        });
        m_server.Get("/api/bad-utf8", [](const httplib::Request&, httplib::Response& res) {
            // The same byte alone is not valid UTF-8, and no charset is announced to explain it.
            res.set_content("caf\xe9", "application/json");
        });
        m_server.Get("/api/odd-type", [](const httplib::Request&, httplib::Response& res) {
            // The two bytes after "caf" lie outside ASCII, which makes the header's value one that
            // the proxy has to leave out.
            res.set_content("x", "text/plain; name=caf\xc3\xa9");
        });
        m_server.Get("/api/many-headers", [](const httplib::Request&, httplib::Response& res) {
            // These two headers must not reach the page; only the content type may.
            res.set_header("X-Other", "1");
            res.set_header("Set-Cookie", "hidden=1");
            res.set_content("{}", "application/json");
        });
        m_server.Post("/api/login", [](const httplib::Request&, httplib::Response& res) {
            // Max-Age makes "sid" persistent, while "temp" below has no lifetime and lasts for the
            // session only. set_header adds a header and does not replace one, so both cookies are
            // sent.
            res.set_header("Set-Cookie",
                           "sid=abc; Path=/; Max-Age=3600; HttpOnly; SameSite=Strict");
            res.set_header("Set-Cookie", "temp=1; Path=/");
            res.set_content("{}", "application/json");
        });
        m_server.Post("/api/logout", [](const httplib::Request&, httplib::Response& res) {
            // Max-Age=0 expires the cookie at once, which is how a server deletes it.
            res.set_header("Set-Cookie", "sid=; Path=/; Max-Age=0");
            res.set_content("{}", "application/json");
        });
        auto redirect = [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            // The status is repeated in the target and in the cookie, so that a test can tell
            // which redirect led to the request it sees.
            res.set_header("Location", "/api/after?from=" + std::string(req.matches[1]));
            res.set_header("Set-Cookie", "hop=" + std::string(req.matches[1]) + "; Path=/api");
        };
        m_server.Get(R"(/api/redirect/(\d+))", redirect);
        m_server.Post(R"(/api/redirect/(\d+))", redirect);
        m_server.Put(R"(/api/redirect/(\d+))", redirect);
        m_server.Post("/api/away", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            // 307 keeps method and body, so a proxy that followed it would carry the posted data
            // along.
            res.status = 307;
            res.set_header("Location", m_away);
        });
        m_server.Get("/api/loop", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/api/loop");
        });
        m_server.Get("/api/no-content",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        m_server.Get("/api/not-modified",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 304; });
        // N bytes, announced by Content-Length or sent chunked without it.
        m_server.Get(R"(/api/bytes/(sized|chunked)/(\d+))", [](const httplib::Request& req,
                                                               httplib::Response& res) {
            const size_t size = std::stoul(req.matches[2]);
            // Called repeatedly with the number of bytes already sent. It writes blocks of up to
            // 65536 bytes and shortens the last: 1048577 bytes go out as 16 full blocks and one
            // single byte.
            auto provide = [size](size_t offset, httplib::DataSink& sink) {
                static const std::string block(1 << 16, 'a');
                if (offset == size) {
                    // Marks the end of a chunked answer, which has no length to end it.
                    sink.done();
                    return true;
                }
                return sink.write(block.data(), std::min(size - offset, block.size()));
            };
            if (req.matches[1] == "chunked")
                res.set_chunked_content_provider("text/plain", provide);
            else
                res.set_content_provider(size, "text/plain",
                                         [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                             // The provider for sized answers also receives the
                                             // remaining length; it is dropped here so that both
                                             // kinds share one function.
                                             return provide(offset, sink);
                                         });
        });
        // 16 bytes, one every 100 ms, with or without Content-Length.
        m_server.Get(R"(/api/slow/(sized|chunked))", [](const httplib::Request& req,
                                                        httplib::Response& res) {
            auto provide = [](size_t offset, httplib::DataSink& sink) {
                if (offset == 16) {
                    sink.done();
                    return true;
                }
                // Sixteen bytes at this pace take about 1.6 s, the same time /api/slow-answer
                // needs.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return sink.write("x", 1);
            };
            if (req.matches[1] == "chunked")
                res.set_chunked_content_provider("text/plain", provide);
            else
                res.set_content_provider(16, "text/plain",
                                         [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                             return provide(offset, sink);
                                         });
        });
        // Reads the body, then thinks for 1.6 s.
        m_server.Post("/api/slow-answer", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1600));
            res.set_content("done", "text/plain");
        });
        // Binding happens before the thread starts, so the port is known here and can go into the
        // proxy's base URL.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Comes last because open_proxy builds its URL from m_port.
        m_proxy = open_proxy();
    }

    void TearDown() override {
        m_proxy.reset();  // closes kept-alive connections, so the server stops at once
        // Makes listen_after_bind return, without which the join below would wait forever.
        m_server.stop();
        m_thread.join();
    }

    // Uses the same data folder on each call, so opening a second proxy acts as a restart of the
    // program with its saved cookies.
    std::unique_ptr<ApiProxy> open_proxy(TransferLimits limits = {}) {
        return ApiProxy::open("http://127.0.0.1:" + std::to_string(m_port),
                              m_folder.path() / "data", limits)
            .value();
    }

    static std::string query_of(const httplib::Request& req) {
        std::string out;
        // Joins the parameters in the order of the container, for example "a=1&b=2"; values are
        // not encoded again.
        for (const auto& [k, v] : req.params) out += (out.empty() ? "" : "&") + k + "=" + v;
        return out;
    }

    // Builds the argument object as the page would send it. A default body is passed as an
    // explicit null, so the key is present either way.
    Result<nlohmann::ordered_json> call(const std::string& method, const std::string& path,
                                        json headers = json::object(), json body = nullptr) {
        return m_proxy->handle(
            {{"method", method}, {"path", path}, {"headers", headers}, {"body", body}});
    }

    Seen seen() {
        // Returns a copy made under the lock, so a later request cannot change what the test is
        // comparing.
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

    std::string cookies_file_text() {
        std::ifstream in(m_folder.path() / "data" / "cookies.json");
        // A missing file reads as empty text, so "" here means either no file or one without
        // content.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared first and therefore destroyed last, after the proxy that keeps its cookie file in
    // it.
    TempFolder m_folder;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;  // guards m_seen and m_away
    Seen m_seen;
    std::string m_away;  // where /api/away redirects
    std::unique_ptr<ApiProxy> m_proxy;
};

TEST_F(ApiProxyTest, ResponseHasItsKeysInOrderAndOnlyContentType) {
    auto response = call("GET", "/api/many-headers");
    ASSERT_TRUE(response) << response.error().message;
    // Comparing the dumped text checks the order of the keys as well, which comparing plain JSON
    // objects would not. X-Other and Set-Cookie must be absent.
    EXPECT_EQ(
        response.value().dump(),
        R"({"status":200,"statusText":"OK","headers":{"content-type":"application/json"},"body":"{}"})");
}

TEST_F(ApiProxyTest, SendsPathQueryAndBodyWithDefaultHeaders) {
    ASSERT_TRUE(
        call("POST", "/api/echo?y=1", {{"content-type", "application/json"}}, R"({"a":1})"));
    Seen request = seen();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/echo?y=1");
    EXPECT_EQ(request.body, R"({"a":1})");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // The version is written out, so this line has to follow whenever the program's version
    // changes.
    EXPECT_EQ(request.header("User-Agent"), "Vespane-Desktop/2.4.4");
    // The default when the page sends no Accept header; the second request shows that the page's
    // own value replaces it.
    EXPECT_EQ(request.header("Accept"), "*/*");

    ASSERT_TRUE(call("GET", "/api/echo", {{"accept", "application/json"}}));
    EXPECT_EQ(seen().header("Accept"), "application/json");
}

TEST_F(ApiProxyTest, DotSegmentsThatStayUnderApiAreSentResolved) {
    // "x/.." cancels out and leaves /api/echo, while the dots after "?" are data and must arrive
    // untouched.
    ASSERT_TRUE(call("GET", "/api/x/../echo?q=../../y"));
    EXPECT_EQ(seen().path, "/api/echo?q=../../y");
    ASSERT_TRUE(call("GET", "/api/echo?next=%2Fa%2e%5C"));  // the query may encode anything
    // The server shows the query decoded: %2F is "/", %2e is "." and %5C is a backslash.
    EXPECT_EQ(seen().path, "/api/echo?next=/a.\\");
}

TEST_F(ApiProxyTest, EmptyPostAndGetCarryNoBody) {
    ASSERT_TRUE(call("POST", "/api/echo"));
    EXPECT_EQ(seen().body, "");
    // A POST without a body still announces a length of zero, but no content type.
    EXPECT_EQ(seen().header("Content-Length"), "0");
    EXPECT_FALSE(seen().has_header("Content-Type"));
    ASSERT_TRUE(call("GET", "/api/echo"));
    EXPECT_EQ(seen().body, "");
    EXPECT_FALSE(seen().has_header("Content-Type"));
}

TEST_F(ApiProxyTest, SendsOnlyTheAllowedHeadersWhateverTheirCase) {
    // Fills the jar first, so that the Cookie check below can tell the jar's cookies from the
    // forged header.
    ASSERT_TRUE(call("POST", "/api/login"));
    ASSERT_TRUE(call("PUT", "/api/echo",
                     {{"Cookie", "forged=1"},
                      {"HOST", "evil.test"},
                      {"origin", "https://evil.test"},
                      {"Referer", "https://evil.test/"},
                      {"connection", "close"},
                      {"Content-Length", "999"},
                      {"X-Forwarded-Host", "evil.test"},
                      {"Forwarded", "host=evil.test"},
                      {"Upgrade", "websocket"},
                      {"TE", "trailers"},
                      {"Proxy-Authorization", "Basic eDp5"},
                      {"Transfer-Encoding", "chunked"},
                      {"Authorization", "Bearer x"},
                      {"x-other", "yes"},
                      {"Content-Type", "text/plain"},
                      {"accept-language", "en"},
                      {"Content-Language", "en"},
                      {"range", "bytes=0-1"}},
                     "body"));
    Seen request = seen();
    // Only the jar's cookies arrive; "forged=1" is gone.
    EXPECT_EQ(request.header("Cookie"), "sid=abc; temp=1");
    EXPECT_EQ(request.header("Host"), "127.0.0.1:" + std::to_string(m_port));
    // Counted from the real body "body", not taken from the 999 the page claimed.
    EXPECT_EQ(request.header("Content-Length"), "4");
    EXPECT_EQ(request.body, "body");
    for (const char* dropped :
         {"Origin", "Referer", "X-Forwarded-Host", "Forwarded", "Upgrade", "TE",
          "Proxy-Authorization", "Transfer-Encoding", "Authorization", "x-other"})
        EXPECT_FALSE(request.has_header(dropped)) << dropped;
    // From here on come the headers that pass, although their names were given in mixed case.
    EXPECT_EQ(request.header("Content-Type"), "text/plain");
    EXPECT_EQ(request.header("Accept-Language"), "en");
    EXPECT_EQ(request.header("Content-Language"), "en");
    EXPECT_EQ(request.header("Range"), "bytes=0-1");
}

TEST_F(ApiProxyTest, StatusTextIsTheRegisteredPhraseNeverTheServers) {
    struct Case {
        int status;
        const char* text;
    };
    // 499 has no registered phrase, so its text must be empty. For every other status the expected
    // phrase differs from the server's "Custom Phrase".
    for (Case c : {Case{200, "OK"}, Case{401, "Unauthorized"}, Case{418, "I'm a teapot"},
                   Case{499, ""}, Case{503, "Service Unavailable"}}) {
        auto response = call("GET", "/api/status/" + std::to_string(c.status));
        ASSERT_TRUE(response) << c.status;
        EXPECT_EQ(response.value()["status"], c.status);
        EXPECT_EQ(response.value()["statusText"], c.text);
        EXPECT_EQ(response.value()["body"], "status body");
    }
}

TEST_F(ApiProxyTest, DecodesBodiesByCharset) {
    // E9 is converted from ISO-8859-1 to the UTF-8 bytes C3 A9.
    EXPECT_EQ(call("GET", "/api/latin1").value()["body"], "caf\xc3\xa9");
    // An invalid byte becomes the replacement character U+FFFD, EF BF BD in UTF-8, and the request
    // still succeeds.
    EXPECT_EQ(call("GET", "/api/bad-utf8").value()["body"], "caf\xef\xbf\xbd");
}

TEST_F(ApiProxyTest, ContentTypeOnlyWhenPresentAndVisibleAscii) {
    // Without a content type the headers are an empty object, not null and not a missing key.
    EXPECT_EQ(call("GET", "/api/no-content").value()["headers"], json::object());
    auto odd = call("GET", "/api/odd-type").value();
    EXPECT_EQ(odd["headers"], json::object());
    // Only the header is dropped; the answer itself still arrives.
    EXPECT_EQ(odd["body"], "x");
}

TEST_F(ApiProxyTest, EmptyBodiesFor204And304) {
    for (const char* path : {"/api/no-content", "/api/not-modified"}) {
        auto response = call("GET", path);
        ASSERT_TRUE(response) << path;
        EXPECT_EQ(response.value()["body"], "") << path;
    }
    EXPECT_EQ(call("GET", "/api/no-content").value()["statusText"], "No Content");
}

TEST_F(ApiProxyTest, RedirectsCarryCookiesAndChangeMethodsAsBrowsersDo) {
    struct Case {
        const char* method;
        int status;
        const char* final_method;
        bool keeps_body;
    };
    // A POST turns into a GET on 301 and 302, and 303 turns the PUT into one. 307 and 308 keep
    // method and body, and so does 302 for a PUT, since only POST is rewritten there.
    const Case cases[] = {
        {"POST", 301, "GET", false}, {"POST", 302, "GET", false}, {"PUT", 303, "GET", false},
        {"POST", 307, "POST", true}, {"PUT", 308, "PUT", true},   {"PUT", 302, "PUT", true},
    };
    for (const Case& c : cases) {
        std::string path = "/api/redirect/" + std::to_string(c.status);
        auto response = call(c.method, path, {{"content-type", "text/plain"}}, "payload");
        ASSERT_TRUE(response) << c.method << " " << c.status << ": " << response.error().message;
        Seen request = seen();
        EXPECT_EQ(request.path, "/api/after?from=" + std::to_string(c.status));
        EXPECT_EQ(request.method, c.final_method) << c.status;
        EXPECT_EQ(request.body, c.keeps_body ? "payload" : "") << c.status;
        // The content type describes the body, so it has to vanish along with it.
        EXPECT_EQ(request.has_header("Content-Type"), c.keeps_body) << c.status;
        // The cookie set by the redirect itself reaches the next hop.
        EXPECT_EQ(request.header("Cookie"), "hop=" + std::to_string(c.status)) << c.status;
        EXPECT_EQ(response.value()["status"], 200);
    }
}

// A redirect elsewhere must not carry the body (a password) or the session cookie there, nor
// bring another origin's answer to the page: it fails as the network would.
TEST_F(ApiProxyTest, RedirectsToAnotherOriginFailWithoutReachingIt) {
    httplib::Server other;
    // Atomic because the other server counts on its own threads.
    std::atomic<int> other_requests{0};
    other.Post(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++other_requests;
        res.set_content("{}", "application/json");
    });
    const int other_port = other.bind_to_any_port("127.0.0.1");
    std::thread other_thread([&] { other.listen_after_bind(); });
    // Stands in for an https server: a mere attempt to connect would show, without any TLS being
    // set up.
    SilentPort tls_port;
    const std::string port = std::to_string(m_port);
    // Each target differs from the proxy's origin in one respect. The localhost entry uses this
    // fixture's own port, so a followed redirect could be recorded by /api/after.
    const std::pair<const char*, std::string> targets[] = {
        {"another port", "http://127.0.0.1:" + std::to_string(other_port) + "/api/after"},
        {"another host", "http://localhost:" + port + "/api/after"},
        {"another scheme", "https://127.0.0.1:" + std::to_string(tls_port.port()) + "/api/after"},
    };
    // Puts a session cookie in the jar, so there is something that could be carried elsewhere.
    ASSERT_TRUE(call("POST", "/api/login"));
    for (const auto& [name, target] : targets) {
        {
            std::lock_guard lock(m_mutex);
            m_away = target;
            // /api/away records nothing, so the path stays empty unless a request reaches one of
            // the recording handlers.
            m_seen = {};
        }
        auto response = call("POST", "/api/away", {{"content-type", "application/json"}},
                             R"({"password":"secret"})");
        ASSERT_FALSE(response) << name;
        EXPECT_NE(response.error().message.find("another origin"), std::string::npos) << name;
        EXPECT_EQ(seen().path, "") << name;
    }
    EXPECT_EQ(other_requests, 0);
    EXPECT_FALSE(tls_port.connected());
    other.stop();
    other_thread.join();
}

// The answer is held in memory whole: past the cap the request ends, whether the service
// announced the size or not.
TEST_F(ApiProxyTest, AnswersPastTheSizeCapFail) {
    // Pins the default of 64 MiB, 67108864 bytes; the test itself works with 1 MiB to move less
    // data.
    EXPECT_EQ(TransferLimits{}.max_body_bytes, 64u << 20);
    TransferLimits limits;
    limits.max_body_bytes = 1 << 20;
    m_proxy = open_proxy(limits);
    for (const char* kind : {"sized", "chunked"}) {
        const std::string path = std::string("/api/bytes/") + kind + "/";
        // An answer of exactly 1048576 bytes must still pass: the cap is inclusive.
        auto at_cap = call("GET", path + std::to_string(limits.max_body_bytes));
        ASSERT_TRUE(at_cap) << kind << ": " << at_cap.error().message;
        EXPECT_EQ(at_cap.value()["body"].get<std::string>().size(), limits.max_body_bytes);
        // Tries one byte too many and then 70 MiB, which is also past the default cap.
        for (size_t size : {limits.max_body_bytes + 1, size_t{70} << 20}) {
            auto past = call("GET", path + std::to_string(size));
            ASSERT_FALSE(past) << kind << " " << size;
            EXPECT_EQ(past.error().message, "the answer is larger than 1048576 bytes");
        }
    }
    // The refused answer was cut off midway, so its remains must not be taken for the answer to
    // this request.
    EXPECT_TRUE(call("GET", "/api/echo")) << "the connection after a refused answer";
}

// The deadline grows with the body sent or announced, at the pace of a slow link (here 8 bytes
// a second: 16 bytes add 2 s to the deadline of 1 s).
TEST_F(ApiProxyTest, TheDeadlineGrowsWithTheBodysSize) {
    TransferLimits limits;
    limits.deadline = std::chrono::seconds(1);
    limits.slow_link_bytes_per_second = 8;
    m_proxy = open_proxy(limits);
    const std::string sixteen(16, 'b');
    // The announced 16 bytes raise the deadline to 1 + 16 / 8 = 3 s, and the answer takes about
    // 1.6 s.
    EXPECT_TRUE(call("GET", "/api/slow/sized"));
    // Here the 16 bytes sent raise the deadline in the same way, although the answer is short.
    EXPECT_TRUE(call("POST", "/api/slow-answer", json::object(), sixteen));
    // Neither request has a size to count: one answer is chunked, the other request has no body.
    // So 1 s remains against 1.6 s. Both calls finish before the loop body runs for the first
    // time.
    for (auto late : {call("GET", "/api/slow/chunked"), call("POST", "/api/slow-answer")}) {
        ASSERT_FALSE(late);
        EXPECT_EQ(late.error().message, "the request took longer than 1 s");
    }
}

TEST_F(ApiProxyTest, TooManyRedirectsFail) {
    // The handler redirects to itself without end, so only the proxy's own limit can stop this
    // request.
    auto response = call("GET", "/api/loop");
    ASSERT_FALSE(response);
    EXPECT_NE(response.error().message.find("redirect"), std::string::npos);
}

TEST_F(ApiProxyTest, RefusesOtherPathsAndBadMethods) {
    struct Case {
        const char* method;
        const char* path;
        const char* error;
    };
    // The refused paths are near misses of the prefix, dot segments that climb out of /api/, and
    // encoded dots, encoded slashes or backslashes that a server might resolve later. The error
    // quotes the path as it was given. The last three rows have a good path and fail on the method
    // alone.
    const Case cases[] = {
        {"GET", "/apix", "refusing to proxy non-/api path: /apix"},
        {"GET", "api/x", "refusing to proxy non-/api path: api/x"},
        {"GET", "/api", "refusing to proxy non-/api path: /api"},
        {"GET", "", "refusing to proxy non-/api path: "},
        {"GET", "//evil.test/api/x", "refusing to proxy non-/api path: //evil.test/api/x"},
        {"GET", "/api/../updates/x", "refusing to proxy non-/api path: /api/../updates/x"},
        {"GET", "/api/x/../../admin?a=/api/",
         "refusing to proxy non-/api path: /api/x/../../admin?a=/api/"},
        {"GET", "/api/%2e%2e/admin", "refusing to proxy non-/api path: /api/%2e%2e/admin"},
        {"GET", "/api/%2E./admin", "refusing to proxy non-/api path: /api/%2E./admin"},
        {"GET", "/api/x%2F..%2Fy", "refusing to proxy non-/api path: /api/x%2F..%2Fy"},
        {"GET", "/api/x\\..\\..\\admin", "refusing to proxy non-/api path: /api/x\\..\\..\\admin"},
        {"GE T", "/api/echo", "bad method: invalid HTTP method"},
        {"", "/api/echo", "bad method: invalid HTTP method"},
        {"GET\r\n", "/api/echo", "bad method: invalid HTTP method"},
    };
    for (const Case& c : cases) {
        auto response = call(c.method, c.path);
        ASSERT_FALSE(response) << c.path;
        EXPECT_EQ(response.error().message, c.error);
    }
}

TEST_F(ApiProxyTest, RefusesBadHeadersAndArguments) {
    // A line break inside a value would otherwise start a header of its own.
    EXPECT_FALSE(call("GET", "/api/echo", {{"accept", "a\r\nInjected: 1"}}));
    EXPECT_FALSE(call("GET", "/api/echo", {{"bad name", "v"}}));
    EXPECT_FALSE(m_proxy->handle(json::array()));
    // A body has to be text; the next case does the same for a header's value.
    EXPECT_FALSE(m_proxy->handle({{"method", "GET"}, {"path", "/api/echo"}, {"body", 5}}));
    EXPECT_FALSE(
        m_proxy->handle({{"method", "GET"}, {"path", "/api/echo"}, {"headers", {{"a", 1}}}}));
    // Headers and body may be left out, which shows that the two refusals above come from the
    // wrong types and not from missing keys.
    EXPECT_EQ(m_proxy->handle({{"method", "GET"}, {"path", "/api/echo"}}).value()["status"], 200);
}

TEST_F(ApiProxyTest, PersistentCookiesSurviveARestartAndSessionCookiesDoNot) {
    ASSERT_TRUE(call("POST", "/api/login"));
    std::string file = cookies_file_text();
    // The file is read while the proxy is still open, so cookies must be saved with the request
    // and not at exit.
    EXPECT_NE(
        file.find(R"("raw_cookie":"sid=abc; HttpOnly; SameSite=Strict; Path=/; Max-Age=3600")"),
        std::string::npos)
        << file;
    // A cookie without a lifetime must never reach the disk.
    EXPECT_EQ(file.find("temp=1"), std::string::npos);

    // The new proxy is opened before the assignment destroys the old one, so it can load only what
    // was already saved.
    m_proxy = open_proxy();
    ASSERT_TRUE(call("GET", "/api/echo"));
    EXPECT_EQ(seen().header("Cookie"), "sid=abc");

    ASSERT_TRUE(call("POST", "/api/logout"));
    // "sid" was the only persistent cookie, so nothing is left to store.
    EXPECT_EQ(cookies_file_text(), "");
    ASSERT_TRUE(call("GET", "/api/echo"));
    EXPECT_FALSE(seen().has_header("Cookie"));
}

TEST_F(ApiProxyTest, DamagedCookieFileStartsEmptyAndIsRewrittenByTheNextRequest) {
    ASSERT_TRUE(call("POST", "/api/login"));
    {
        // Appends to the file, so the valid "sid" line is still there: one bad line makes the
        // proxy discard all of them.
        std::ofstream out(m_folder.path() / "data" / "cookies.json", std::ios::app);
        out << "damaged\n";
    }
    m_proxy = open_proxy();
    ASSERT_TRUE(call("GET", "/api/echo"));
    EXPECT_FALSE(seen().has_header("Cookie"));
    // The request set no cookie, yet the damaged content is gone from the file afterwards.
    EXPECT_EQ(cookies_file_text(), "");
}

TEST_F(ApiProxyTest, UnreachableServiceFailsWithTheClientsTextAndSavesNothing) {
    m_server.stop();
    m_thread.join();
    // TearDown joins m_thread once more, and joining a finished, already joined thread would
    // throw; this gives it one that can be joined.
    m_thread = std::thread([] {});
    auto response = call("GET", "/api/echo");
    ASSERT_FALSE(response);
    // The wording comes from the HTTP client, so only its presence is checked.
    EXPECT_FALSE(response.error().message.empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "data" / "cookies.json"));
}

TEST_F(ApiProxyTest, ParallelRequestsShareTheClientAndJar) {
    ASSERT_TRUE(call("POST", "/api/login"));
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    // Eight threads with ten requests each give the 80 successes expected below; the counter is
    // atomic because they all raise it.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 10; ++j)
                if (call("GET", "/api/many-headers")) ++ok;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ok, 80);
    // The login cookie must still be in the file after the parallel requests.
    EXPECT_NE(cookies_file_text().find("sid=abc"), std::string::npos);
}

TEST(ApiProxyOpen, CreatesTheMissingFolder) {
    TempFolder folder;
    // Two levels of folders are missing, and both must be created. No request is sent, so nothing
    // needs to listen on that port.
    auto proxy = ApiProxy::open("http://127.0.0.1:1", folder.path() / "a" / "b");
    ASSERT_TRUE(proxy);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "a" / "b"));
    EXPECT_EQ(proxy.value()->cookies_file(), folder.path() / "a" / "b" / "cookies.json");
}

}  // namespace
}  // namespace vespane::desktop
