// The local asset origin: every request of the page scheme is answered from the program's
// embedded page files, with a Content-Type header so that fetch() sees the type too.
#include <libsoup/soup.h>

#include <string>

#include "window-impl.h"

namespace vespane::desktop::platform {

namespace {

struct SchemeData {
    const PageSource* pages;
};

bool is_local_host(const char* uri) {
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return false;
    const char* host = g_uri_get_host(parsed);
    const bool local = host && std::string_view(host) == "localhost";
    g_uri_unref(parsed);
    return local;
}

void finish(WebKitURISchemeRequest* request, PageFile file) {
    auto* held = new std::string(std::move(file.bytes));
    GBytes* bytes = g_bytes_new_with_free_func(
        held->data(), held->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
        held);
    const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);

    auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(file.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!file.content_type.empty()) {
        webkit_uri_scheme_response_set_content_type(response.get(), file.content_type.c_str());
        soup_message_headers_append(headers, "Content-Type", file.content_type.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes `headers`
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_page_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto& pages = *static_cast<SchemeData*>(data)->pages;
    const char* path = webkit_uri_scheme_request_get_path(request);
    if (!is_local_host(webkit_uri_scheme_request_get_uri(request)) || !path) {
        finish(request, {404, "text/plain; charset=utf-8", ""});
        return;
    }
    try {
        finish(request, pages(path));
    } catch (...) {
        // No exception may cross into WebKit; a page file that cannot be produced is missing.
        finish(request, {404, "text/plain; charset=utf-8", ""});
    }
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, WebKitSecurityManager* security,
                          const PageSource& pages) {
    const std::string scheme(kPageScheme);
    webkit_web_context_register_uri_scheme(
        context, scheme.c_str(), on_page_request, new SchemeData{&pages},
        [](gpointer data) { delete static_cast<SchemeData*>(data); });
    // A secure context gives the pages Web Crypto; "local" is left alone because it breaks fetch.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
}

}  // namespace vespane::desktop::platform
