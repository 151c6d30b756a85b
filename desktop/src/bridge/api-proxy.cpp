// The api_proxy command: argument checks, the request, and the page-facing response.
#include "bridge/api-proxy.h"

#include <system_error>

#include "app/build-settings.h"
#include "cookies/cookies-file.h"
#include "http/status-text.h"
#include "http/text-decoding.h"
#include "http/url.h"
#include "vespane/ascii-text.h"

namespace vespane::desktop {
namespace {

using nlohmann::json;

// The headers a page's request may carry to the service: those the pages send (Content-Type,
// Accept) and the other CORS-safelisted ones. Everything else, such as Cookie, Host, Origin,
// X-Forwarded-Host, Upgrade, TE or Transfer-Encoding, is the program's or the client's to set.
constexpr std::string_view kAllowedHeaders[] = {"accept", "accept-language", "content-language",
                                                "content-type", "range"};

bool is_allowed(std::string_view name) {
    const std::string lower = ascii_lower(name);
    for (std::string_view allowed : kAllowedHeaders)
        if (lower == allowed) return true;
    return false;
}

bool is_visible_ascii(std::string_view value) {
    for (char c : value) {
        auto u = static_cast<unsigned char>(c);
        if (u != '\t' && (u < 0x20 || u > 0x7E)) return false;
    }
    return true;
}

// The client resolves "." and ".." segments before sending, so "/api/../x" would leave /api/:
// the check applies to the path as it will be sent. Encoded dots and slashes and backslashes,
// which a server or proxy on the way may decode into segments, are refused outright.
bool stays_under_api(std::string_view path) {
    if (!path.starts_with("/api/")) return false;
    std::string_view segments = path.substr(0, path.find_first_of("?#"));
    const std::string lower = ascii_lower(segments);
    if (lower.find("%2e") != std::string::npos || lower.find("%2f") != std::string::npos ||
        lower.find('\\') != std::string::npos)
        return false;
    return remove_dot_segments(segments).starts_with("/api/");
}

Error bad_arguments(const std::string& what) {
    return Error{"invalid api_proxy arguments: " + what};
}

Result<HttpRequest> request_from_args(const json& args) {
    if (!args.is_object()) return bad_arguments("expected an object");
    if (!args.contains("path") || !args["path"].is_string()) return bad_arguments("path");
    if (!args.contains("method") || !args["method"].is_string()) return bad_arguments("method");
    HttpRequest request;
    request.method = args["method"].get<std::string>();
    if (args.contains("headers") && !args["headers"].is_null()) {
        if (!args["headers"].is_object()) return bad_arguments("headers");
        for (const auto& [name, value] : args["headers"].items()) {
            if (!value.is_string()) return bad_arguments("header " + name);
            if (is_allowed(name))
                request.headers.emplace_back(name, value.get<std::string>());
            else if (!is_http_token(name))
                return Error{"invalid HTTP header name: " + name};
        }
    }
    if (args.contains("body") && !args["body"].is_null()) {
        if (!args["body"].is_string()) return bad_arguments("body");
        request.body = args["body"].get<std::string>();
    }
    return request;
}

}  // namespace

std::string desktop_user_agent() {
    return std::string(kProductName) + "-Desktop/" + std::string(product_version());
}

Result<std::unique_ptr<ApiProxy>> ApiProxy::open(std::string service_base_url,
                                                 const std::filesystem::path& app_data_folder,
                                                 TransferLimits limits) {
    std::error_code ignored;  // a folder that cannot be created leaves the jar in memory only
    std::filesystem::create_directories(app_data_folder, ignored);
    std::unique_ptr<ApiProxy> proxy(new ApiProxy());
    proxy->m_base_url = std::move(service_base_url);
    proxy->m_cookies_file = app_data_folder / "cookies.json";
    proxy->m_jar.load(read_cookies_file(proxy->m_cookies_file));
    HttpClientOptions options{desktop_user_agent(), &proxy->m_jar};
    options.limits = limits;
    auto client = HttpClient::create(std::move(options));
    if (!client) return Error{"failed to build HTTP client"};
    proxy->m_client = std::move(client.value());
    return proxy;
}

Result<nlohmann::ordered_json> ApiProxy::handle(const json& args,
                                                const std::atomic<bool>* cancelled) {
    if (args.is_object() && args.contains("path") && args["path"].is_string()) {
        const std::string& path = args["path"].get_ref<const std::string&>();
        if (!stays_under_api(path)) return Error{"refusing to proxy non-/api path: " + path};
    }
    auto request = request_from_args(args);
    if (!request) return request.error();
    if (!is_http_token(request.value().method)) return Error{"bad method: invalid HTTP method"};
    request.value().url = m_base_url + args["path"].get<std::string>();
    request.value().cancelled = cancelled;

    auto response = m_client->send(request.value());
    if (!response) return response.error();
    const HttpResponse& answer = response.value();

    nlohmann::ordered_json result;
    result["status"] = answer.status;
    result["statusText"] = std::string(status_text(answer.status));
    result["headers"] = nlohmann::ordered_json::object();
    std::string charset;
    if (answer.content_type && is_visible_ascii(*answer.content_type)) {
        result["headers"]["content-type"] = *answer.content_type;
        charset = charset_of(*answer.content_type);
    }
    result["body"] = decode_text(answer.body, charset);
    save_jar();
    return result;
}

void ApiProxy::save_jar() {
    std::lock_guard lock(m_save_mutex);
    std::string text = cookies_to_text(m_jar.persistent_cookies());
    // The file already holds this snapshot: skip the write and its fsync, which would
    // otherwise dominate the cost of every request.
    if (m_saved_text && *m_saved_text == text) return;
    // A jar that cannot be saved still serves this run from memory, so the failure is dropped.
    if (write_cookies_text(m_cookies_file, text)) m_saved_text = std::move(text);
}

}  // namespace vespane::desktop
