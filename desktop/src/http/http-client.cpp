// libcurl requests with redirects, cookies and default headers handled here.
#include "http/http-client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "vespane/ascii-text.h"

namespace vespane::desktop {
namespace {

// Sends HTTP requests through libcurl and walks redirects in its own loop. send checks the method,
// headers and URL, then calls send_hop once per hop; send_hop borrows an easy handle, sets its
// options, runs the transfer and puts the handle back. While libcurl runs, the static callbacks of
// Hop gather status, headers and body, or end the transfer when a limit or a cancel flag says so.
// One Deadline spans the hops of a request, so a redirect gains no extra time. Concurrent calls
// share the idle handles, the cancel flag, the options and the jar.
bool is_valid_header_value(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u == '\t' || (u >= 0x20 && u != 0x7F);
    });
}

// Lowers only the request's side, so `name` must be given in lower case: "Accept" would match
// nothing.
bool has_header(const HttpRequest& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const auto& h) { return ascii_lower(h.first) == name; });
}

// Drops repeated headers too. The names must be in lower case, as for has_header.
void remove_headers(HttpRequest& request, std::initializer_list<std::string_view> names) {
    std::erase_if(request.headers, [&](const auto& h) {
        std::string name = ascii_lower(h.first);
        return std::find(names.begin(), names.end(), name) != names.end();
    });
}

// Owns a libcurl header list. Copying is deleted because two owners would free the same list;
// libcurl does not copy it either, so it has to outlive the transfer.
struct CurlList {
    curl_slist* list = nullptr;
    CurlList() = default;
    CurlList(const CurlList&) = delete;
    CurlList& operator=(const CurlList&) = delete;
    ~CurlList() { curl_slist_free_all(list); }
    void add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

// The code of a status line such as "HTTP/1.1 200 OK"; 0 when there is none.
int status_of(std::string_view line) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    int status = 0;
    // Parsing stops at the first non-digit, so "HTTP/2 204" gives 204; without digits status stays
    // 0.
    std::from_chars(line.data() + space + 1, line.data() + line.size(), status);
    return status;
}

// Whether a Content-Length value announces more than `limit` bytes (a malformed one is left
// to libcurl, which refuses it).
bool announces_more_than(std::string_view value, std::uint64_t limit) {
    std::uint64_t length = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    // A number beyond 64 bits exceeds whatever limit was given, though from_chars leaves `length`
    // at 0.
    if (error == std::errc::result_out_of_range) return true;
    return error == std::errc() && end == value.data() + value.size() && length > limit;
}

// Other 3xx codes, such as 304, are handed to the caller as ordinary answers.
bool is_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

Result<void> init_curl_once() {
    // The static runs the global initialisation once, even with several threads creating clients,
    // and keeps its result: after a failure later calls fail as well.
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) return Error{curl_easy_strerror(code)};
    return {};
}

}  // namespace

// When the whole request, all its hops, must have ended.
struct HttpClient::Deadline {
    // Starts when send builds the Deadline, before the first hop; a steady clock ignores changes
    // of the system time.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    TransferLimits limits;
    std::uint64_t sent_bytes = 0;
    std::uint64_t max_body_bytes = 0;

    // The deadline plus the time the larger body takes on a slow link.
    std::chrono::seconds allowed(std::uint64_t announced_bytes) const {
        // With the default limits, an announced body of 10 MiB adds 10485760 / 32768 = 320 s to
        // the 120 s, so 440 s. The cap keeps a huge announced length from buying more time than
        // the largest accepted body would, and the max with 1 avoids a division by zero.
        const std::uint64_t bytes = std::min(std::max(sent_bytes, announced_bytes), max_body_bytes);
        return limits.deadline +
               std::chrono::seconds(bytes /
                                    std::max<std::uint64_t>(limits.slow_link_bytes_per_second, 1));
    }
};

// What one hop collects from libcurl's callbacks. The callbacks never throw into libcurl: a
// limit they enforce leaves its reason in `failure` and ends the transfer.
struct HttpClient::Hop {
    std::string body;
    std::vector<std::string> set_cookies;
    std::optional<std::string> location;
    std::optional<std::string> content_type;
    int status = 0;
    std::uint64_t received = 0;
    std::uint64_t max_body_bytes = 0;
    // Points into the request and is set by send_hop; the function itself may be empty, which
    // on_body tests.
    const std::function<bool(std::string_view)>* sink = nullptr;
    const Deadline* deadline = nullptr;
    // When not empty, send_hop reports this text in place of libcurl's own error.
    std::string failure;
    const std::atomic<bool>* all_cancelled = nullptr;
    const std::atomic<bool>* request_cancelled = nullptr;

    // Returning a count other than `length` makes libcurl abort the transfer.
    static size_t on_body(char* data, size_t size, size_t count, void* user) {
        auto* hop = static_cast<Hop*>(user);
        const size_t length = size * count;
        hop->received += length;
        // Checked before the chunk is stored, so neither the body nor the sink gets bytes past the
        // cap, also when no length was announced.
        if (hop->received > hop->max_body_bytes) {
            hop->fail_too_large();
            return 0;
        }
        // Only 2xx bodies go to the sink. Error answers still land in `body`, where the caller can
        // read their text.
        if (*hop->sink && hop->status >= 200 && hop->status <= 299) {
            if ((*hop->sink)(std::string_view(data, length))) return length;
            hop->failure = "the answer could not be kept";
            return 0;
        }
        hop->body.append(data, length);
        return length;
    }

    // libcurl passes one complete header line per call, without a terminating NUL.
    static size_t on_header(char* data, size_t size, size_t count, void* user) {
        auto* hop = static_cast<Hop*>(user);
        std::string_view line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {  // a new response (after 1xx): forget the last one
            hop->set_cookies.clear();
            hop->location.reset();
            hop->content_type.reset();
            hop->status = status_of(line);
            return size * count;
        }
        size_t colon = line.find(':');
        // The blank line that ends the headers comes through here as well.
        if (colon == std::string_view::npos) return size * count;
        std::string name = ascii_lower(line.substr(0, colon));
        std::string_view value = trim_blanks(line.substr(colon + 1));
        if (name == "content-length" && announces_more_than(value, hop->max_body_bytes)) {
            hop->fail_too_large();  // refused before any byte of the body is kept
            return 0;
        }
        // Each Set-Cookie line is a cookie of its own, so they are collected; of the other two
        // headers the last value wins.
        if (name == "set-cookie")
            hop->set_cookies.emplace_back(value);
        else if (name == "location")
            hop->location = std::string(value);
        else if (name == "content-type")
            hop->content_type = std::string(value);
        return size * count;
    }

    static int on_progress(void* user, curl_off_t download_total, curl_off_t, curl_off_t,
                           curl_off_t) {
        auto* hop = static_cast<Hop*>(user);
        // A non-zero return aborts the transfer. `failure` stays empty here, so a cancelled
        // request reports libcurl's text.
        if (hop->all_cancelled->load() || hop->is_request_cancelled()) return 1;
        // The total is 0 until the length is known, so the allowed time can grow once the headers
        // arrive. The clamp keeps a negative value from turning into a huge unsigned one.
        const auto allowed = hop->deadline->allowed(
            static_cast<std::uint64_t>(std::max<curl_off_t>(download_total, 0)));
        if (std::chrono::steady_clock::now() - hop->deadline->start <= allowed) return 0;
        hop->failure = "the request took longer than " + std::to_string(allowed.count()) + " s";
        return 1;
    }

    void fail_too_large() {
        failure = "the answer is larger than " + std::to_string(max_body_bytes) + " bytes";
    }

    bool is_request_cancelled() const { return request_cancelled && request_cancelled->load(); }
};

bool is_http_token(std::string_view text) {
    static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
    // The emptiness test is needed because all_of accepts an empty text. "GET" passes, "GET /"
    // fails on its space.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               kSymbols.find(c) != std::string_view::npos;
    });
}

HttpClient::HttpClient(HttpClientOptions options) : m_options(std::move(options)) {}

HttpClient::~HttpClient() = default;

void HttpClient::CurlCleanup::operator()(void* handle) const { curl_easy_cleanup(handle); }

Result<std::unique_ptr<HttpClient>> HttpClient::create(HttpClientOptions options) {
    // Global initialisation has to come before the first easy handle.
    if (auto init = init_curl_once(); !init) return init.error();
    CurlHandle probe(curl_easy_init());
    if (!probe) return Error{"cannot create a libcurl handle"};
    std::unique_ptr<HttpClient> client(new HttpClient(std::move(options)));
    // The handle that proved libcurl works becomes the first idle one, ready for the first
    // request.
    client->m_idle_handles.push_back(std::move(probe));
    return client;
}

// Nothing here clears the flag again, so the client stays unusable for new requests.
void HttpClient::cancel_all() { m_cancelled = true; }

// Makes a new handle when none is idle, so the pool grows to the highest number of simultaneous
// transfers.
HttpClient::CurlHandle HttpClient::take_handle() {
    {
        std::lock_guard lock(m_handles_mutex);
        if (!m_idle_handles.empty()) {
            CurlHandle handle = std::move(m_idle_handles.back());
            m_idle_handles.pop_back();
            // Drops the options of the previous transfer, whose pointers to its error buffer,
            // header list and Hop are dead by now. A reset keeps open connections.
            curl_easy_reset(handle.get());
            return handle;
        }
    }
    return CurlHandle(curl_easy_init());
}

void HttpClient::return_handle(CurlHandle handle) {
    std::lock_guard lock(m_handles_mutex);
    m_idle_handles.push_back(std::move(handle));
}

Result<HttpResponse> HttpClient::send(const HttpRequest& original) {
    if (!is_http_token(original.method)) return Error{"invalid HTTP method"};
    for (const auto& [name, value] : original.headers) {
        if (!is_http_token(name)) return Error{"invalid HTTP header name: " + name};
        // Refuses CR, LF and other control characters except tab, so a value cannot end its line
        // and begin another header. Bytes from 0x80 up pass.
        if (!is_valid_header_value(value)) return Error{"invalid HTTP header value for " + name};
    }
    auto url = parse_url(original.url);
    if (!url) return url.error();

    // A working copy, since a redirect may change the method, body and headers.
    HttpRequest request = original;
    Deadline deadline;
    deadline.limits = m_options.limits;
    deadline.sent_bytes = original.body ? original.body->size() : 0;
    deadline.max_body_bytes = original.max_body_bytes.value_or(m_options.limits.max_body_bytes);
    for (int redirects = 0;; ++redirects) {
        // A fresh Hop for each round keeps the body, cookies and Location of a redirect out of the
        // next answer.
        Hop hop;
        hop.deadline = &deadline;
        auto response = send_hop(request, url.value(), hop);
        if (!response) return response;
        // A redirect status without a Location is returned as the final answer.
        if (!is_redirect(response.value().status) || !hop.location) return response;
        // With a maximum of 10, ten redirects are followed and the eleventh fails; with 0 the
        // first one does.
        if (redirects == m_options.max_redirects)
            return Error{"too many redirects (more than " +
                         std::to_string(m_options.max_redirects) + ")"};
        // A relative Location is resolved against the URL that just answered, not the original
        // one.
        auto next = resolve_url(url.value(), *hop.location);
        if (!next) return next.error();
        // The scheme is part of the origin, so a redirect from http to https on the same host is
        // refused too.
        if (next.value().origin() != url.value().origin())
            return Error{"refusing a redirect to another origin: " + next.value().origin()};
        int status = response.value().status;
        // POST answered by 302 becomes GET, while PUT answered by 302 stays PUT with its body; 307
        // and 308 change nothing.
        bool to_get = (status == 303 && request.method != "HEAD") ||
                      ((status == 301 || status == 302) && request.method == "POST");
        if (to_get) {
            request.method = "GET";
            request.body.reset();
            remove_headers(request, {"content-type", "content-length", "content-encoding",
                                     "content-language", "content-location"});
        }
        url = std::move(next);
    }
}

Result<HttpResponse> HttpClient::send_hop(const HttpRequest& request, const Url& url, Hop& hop) {
    hop.all_cancelled = &m_cancelled;
    hop.request_cancelled = request.cancelled;
    hop.max_body_bytes = hop.deadline->max_body_bytes;
    hop.sink = &request.body_sink;
    // Checked before a handle is taken, so a request cancelled between two hops does not start the
    // next one.
    if (m_cancelled || hop.is_request_cancelled()) return Error{"request cancelled"};
    CurlHandle handle = take_handle();
    if (!handle) return Error{"cannot create a libcurl handle"};
    CURL* curl = handle.get();
    // Zeroed so that error[0] shows afterwards whether libcurl wrote a message.
    char error[CURL_ERROR_SIZE] = {};
    std::string target = url.text();

    CurlList headers;
    // For libcurl "Name;" sends a header with an empty value, whereas "Name:" would remove the
    // header.
    for (const auto& [name, value] : request.headers)
        headers.add(value.empty() ? name + ";" : name + ": " + value);
    if (!has_header(request, "accept")) headers.add("Accept: " + request.default_accept);
    if (m_options.jar) {
        // Asked again on each hop, so cookies stored from a redirect can go out with the next
        // request.
        std::string cookies = m_options.jar->cookie_header(url);
        if (!cookies.empty()) headers.add("Cookie: " + cookies);
    }
    // A name with nothing after the colon suppresses libcurl's own header: here "Expect:
    // 100-continue", which can delay larger bodies, and below the form type it gives to posted
    // data.
    headers.add("Expect:");
    if (!has_header(request, "content-type")) headers.add("Content-Type:");

    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which does not work with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Redirects must come back to send, which checks the origin and rewrites the method.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, m_options.user_agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Hop::on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &hop);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Hop::on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &hop);
    // Less than 1 byte per second over the whole stall limit counts as a stalled transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(m_options.limits.stall_limit.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(m_options.limits.connect_limit.count()));
    // Progress calls are off by default; without this line on_progress, and with it the deadline
    // and cancelling, would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Hop::on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &hop);
    if (request.body) {
        // The explicit size lets the body hold NUL bytes. libcurl does not copy the data, so
        // `request` must stay unchanged until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
        if (request.method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
        // As browsers do, a body-carrying method without a body says "Content-Length: 0".
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        if (request.method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.method == "HEAD") {
        // A mere custom method "HEAD" would leave libcurl waiting for a body that never comes.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Read before the handle goes back, since another thread may take and reset it at once.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return_handle(std::move(handle));
    // Comes first because libcurl knows only that a callback stopped the transfer, not why.
    if (!hop.failure.empty()) return Error{hop.failure};
    if (code != CURLE_OK) return Error{error[0] ? std::string(error) : curl_easy_strerror(code)};

    // Reached only after a complete transfer, so the cookies of a failed hop are dropped.
    if (m_options.jar)
        for (const std::string& set_cookie : hop.set_cookies) m_options.jar->store(url, set_cookie);
    HttpResponse response;
    response.status = static_cast<int>(status);
    response.content_type = std::move(hop.content_type);
    response.body = std::move(hop.body);
    response.url = std::move(target);
    return response;
}

}  // namespace vespane::desktop
