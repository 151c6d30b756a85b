// The HTTP client of the desktop program: libcurl with the system trust store, redirects
// followed hop by hop so that the cookie jar sees every response and every request.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cookies/cookie-jar.h"
#include "vespane/result.h"

namespace vespane::desktop {

struct HttpRequest {
    std::string method;  // any HTTP token, case kept
    std::string url;     // absolute http or https URL
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;               // sent as is when present (also an empty one)
    std::string default_accept = "*/*";            // sent as Accept unless `headers` has one
    const std::atomic<bool>* cancelled = nullptr;  // set from another thread to abort the request
    std::optional<std::uint64_t> max_body_bytes;   // replaces the client's cap for this request
    // When set, the body of a 2xx answer goes here as it arrives instead of into
    // HttpResponse::body; returning false ends the request.
    std::function<bool(std::string_view bytes)> body_sink;
};

struct HttpResponse {
    int status = 0;
    std::optional<std::string> content_type;  // the final response's Content-Type value
    std::string body;                         // raw bytes
    std::string url;                          // the URL that answered, after redirects
};

/// How long and how large one request may be. A transfer that moves no bytes for `stall_limit`
/// ends, and so does a connect longer than `connect_limit`. The whole request, redirects
/// included, ends after `deadline` plus the time its larger body (sent, or announced by
/// Content-Length, up to `max_body_bytes`) takes at `slow_link_bytes_per_second`: a large copy
/// on a slow link gets its time, a service trickling a small answer does not. An answer's body
/// past `max_body_bytes` ends the request.
struct TransferLimits {
    std::chrono::seconds stall_limit{60};
    std::chrono::seconds connect_limit{30};
    std::chrono::seconds deadline{120};
    std::uint64_t slow_link_bytes_per_second = 32 << 10;
    std::uint64_t max_body_bytes = 64 << 20;  // well above the largest copy the service takes
};

struct HttpClientOptions {
    std::string user_agent;
    CookieJar* jar = nullptr;  // nothing: no cookies are sent or kept
    int max_redirects = 10;
    TransferLimits limits{};
};

/// True for a valid HTTP method token (RFC 9110 tchar characters, at least one).
bool is_http_token(std::string_view text);

/// One client for all requests; `send` may be called from several threads at once.
/// Each request carries the jar's cookies for its URL, the user agent, and Accept unless the
/// caller gave one; every Set-Cookie of every response, redirects included, goes to the jar.
/// 301 and 302 turn POST into GET, 303 turns every method but HEAD into GET (the body and its
/// headers are dropped). Only redirects within the origin (scheme, host and port) are followed:
/// the request's body and cookies must not reach anyone else. Stalled, late and oversized
/// transfers end (see TransferLimits); a request whose `cancelled` flag is set ends within
/// about a second.
class HttpClient {
public:
    /// Fails only when libcurl cannot be initialised.
    static Result<std::unique_ptr<HttpClient>> create(HttpClientOptions options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Sends the request and follows redirects. Fails with the client's error text: an invalid
    /// URL, method, header name or value, a network, TLS or transfer failure, too many redirects,
    /// a redirect to another origin, "the answer is larger than <N> bytes", "the request took
    /// longer than <N> s".
    Result<HttpResponse> send(const HttpRequest& request);

    /// Aborts transfers in flight and makes later ones fail at once (used before exit, so that
    /// worker threads blocked on the network can be joined).
    void cancel_all();

private:
    struct Hop;
    explicit HttpClient(HttpClientOptions options);
    // Owns one libcurl easy handle (libcurl declares CURL as void, and its header stays out of
    // this one).
    struct CurlCleanup {
        void operator()(void* handle) const;
    };
    using CurlHandle = std::unique_ptr<void, CurlCleanup>;

    struct Deadline;
    Result<HttpResponse> send_hop(const HttpRequest& request, const Url& url, Hop& hop);
    CurlHandle take_handle();
    void return_handle(CurlHandle handle);

    HttpClientOptions m_options;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_handles_mutex;              // guards m_idle_handles
    std::vector<CurlHandle> m_idle_handles;  // kept for connection reuse
};

}  // namespace vespane::desktop
