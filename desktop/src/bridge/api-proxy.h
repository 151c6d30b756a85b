// The `api_proxy` command: the page's /api/ requests sent to the service with the program's
// own HTTP client and cookie jar, which is saved to cookies.json after every completed request
// (the write is skipped while the persistent cookies equal what this run last saved).
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cookies/cookie-jar.h"
#include "http/http-client.h"
#include "vespane/result.h"

namespace vespane::desktop {

/// "Vespane-Desktop/2.4.4"
std::string desktop_user_agent();

/// The state behind `api_proxy`, created once at start and shared by every call.
/// `handle` is thread-safe: calls run in parallel on worker threads (never the window thread).
class ApiProxy {
public:
    /// Creates the application-data folder when missing (failure ignored: the jar then lives in
    /// memory only), reads `cookies.json` from it (missing or damaged: empty jar) and builds the
    /// HTTP client. Fails with "failed to build HTTP client" when libcurl cannot be set up.
    /// `service_base_url` is an origin without a trailing slash (see app/service-url.h).
    /// Requests that stall, run past their deadline or answer more than the cap fail (see
    /// TransferLimits; tests shorten them).
    static Result<std::unique_ptr<ApiProxy>> open(std::string service_base_url,
                                                  const std::filesystem::path& app_data_folder,
                                                  TransferLimits limits = {});

    /// Runs one request. `args` is {"method", "path", "headers": {name: value}, "body": text|null}.
    /// Only the page's Accept, Accept-Language, Content-Language, Content-Type and Range headers
    /// are sent on; a path with "%2e", "%2f" or "\" before its query is refused.
    /// Returns {"status", "statusText", "headers": {"content-type"?}, "body"} in that order.
    /// Fails (the page's fetch then rejects) with:
    /// "refusing to proxy non-/api path: <path>", "bad method: invalid HTTP method",
    /// "invalid api_proxy arguments: ..." for arguments of the wrong shape,
    /// or the HTTP client's error text. Setting `cancelled` (from any thread) ends the request.
    Result<nlohmann::ordered_json> handle(const nlohmann::json& args,
                                          const std::atomic<bool>* cancelled = nullptr);

    /// Aborts requests in flight (before the worker pool is joined at exit).
    void cancel_all() { m_client->cancel_all(); }

    CookieJar& jar() { return m_jar; }
    const std::filesystem::path& cookies_file() const { return m_cookies_file; }

private:
    ApiProxy() = default;
    void save_jar();

    std::string m_base_url;
    std::filesystem::path m_cookies_file;
    CookieJar m_jar;
    std::unique_ptr<HttpClient> m_client;
    std::mutex
        m_save_mutex;  // guards m_saved_text; orders the snapshots and writes of cookies.json
    std::optional<std::string>
        m_saved_text;  // what this run last wrote; nothing before the first save
};

}  // namespace vespane::desktop
