// What the GTK backend's files share: the state behind ShellWindow and the set-up of each
// concern of the window (page scheme, command bridge, navigation, downloads, message boxes).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

#include "../shell-window.h"
#include "gobject-ptr.h"
#include "message-boxes.h"

namespace vespane::desktop::platform {

/// The custom scheme and host of the local asset origin. They never change, so that the pages'
/// local storage and IndexedDB stay theirs across runs and updates.
inline constexpr std::string_view kPageScheme = "vespane";
inline constexpr std::string_view kPageOrigin = "vespane://localhost";

/// Runs `task` on the window thread, later, whichever thread calls it.
void post_to_window_thread(std::function<void()> task);

// Owned by the window thread.
struct ShellWindow::Impl {
    explicit Impl(WindowSettings window_settings);
    ~Impl();

    WindowSettings settings;
    GObjectPtr<WebKitWebsiteDataManager> data_manager;
    GObjectPtr<WebKitWebContext> context;
    GObjectPtr<WebKitUserContentManager> content;
    GtkWidget* window = nullptr;    // the toplevel; GTK owns it until it is destroyed
    WebKitWebView* view = nullptr;  // a child of `window`
    MessageBoxes boxes;
};

/// Answers every request of the page scheme from `pages`.
void register_page_scheme(WebKitWebContext* context, WebKitSecurityManager* security,
                          const PageSource& pages);

/// Injects the bridge script and routes the page's `invoke` calls to `settings->on_command`
/// and its cancels to `settings->on_cancel`.
void install_command_bridge(WebKitUserContentManager* content, std::string_view bridge_script,
                            WindowSettings* settings);

/// Keeps the view on the asset origin; outside links open in the default browser.
void install_navigation_policy(WebKitWebView* view);

/// Asks where to save each download with the native save dialog.
void install_download_handler(WebKitWebContext* context, GtkWindow* parent);

/// True for an address of the local asset origin (or a blob made by it, or about:blank).
bool is_own_page(std::string_view uri);

}  // namespace vespane::desktop::platform
