// Only our own pages run in the window: the script message handler is visible to every frame
// and carries no origin, so the view never loads anything but the local asset origin. Outside
// links the user follows open in the default browser instead.
#include <string>

#include "window-impl.h"

namespace vespane::desktop::platform {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool is_outside_link(std::string_view uri) {
    return starts_with(uri, "https://") || starts_with(uri, "http://") ||
           starts_with(uri, "mailto:");
}

void open_in_browser(WebKitWebView* view, const char* uri) {
    // Failing to find a browser is not the page's concern; nothing else can be done here.
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    gtk_show_uri_on_window(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr, uri,
                           GDK_CURRENT_TIME, nullptr);
}

bool followed_by_user(WebKitNavigationAction* action) {
    const auto type = webkit_navigation_action_get_navigation_type(action);
    return webkit_navigation_action_is_user_gesture(action) ||
           type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
           type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED;
}

const char* action_uri(WebKitPolicyDecision* decision) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = action_uri(decision);
    const std::string_view target = uri ? uri : "";

    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        if (is_outside_link(target)) {
            open_in_browser(view, uri);
        } else if (is_own_page(target)) {
            webkit_web_view_load_uri(view, uri);  // one window: our own pages open in it
        }
        return TRUE;
    }
    if (is_own_page(target)) return FALSE;
    webkit_policy_decision_ignore(decision);
    if (is_outside_link(target) && followed_by_user(action)) open_in_browser(view, uri);
    return TRUE;
}

}  // namespace

bool is_own_page(std::string_view uri) {
    const std::string origin(kPageOrigin);
    return starts_with(uri, origin + "/") || uri == origin || uri == "about:blank" ||
           uri == "about:srcdoc" || starts_with(uri, "blob:" + origin + "/");
}

void install_navigation_policy(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace vespane::desktop::platform
