// The main window with GTK 3 and WebKitGTK: a fixed profile folder, the page scheme, the
// command bridge, the navigation policy, downloads and, for tests only, WebDriver automation.
#include <glib-unix.h>

#include <csignal>
#include <string>

#include "window-impl.h"

namespace vespane::desktop::platform {

namespace {

// Builds the window around a web view and lets other threads hand work to the thread that runs the
// GTK main loop. `create` fills one heap-allocated Impl in order: context, content manager, scheme
// and bridge, window and view, policies, and finally the first load. GLib callbacks hold raw
// pointers into that Impl, so it must stay at one address. Closing the window, a stop signal and
// `quit` all end in gtk_main_quit, which makes `run` return. Message boxes go through the Impl's
// `boxes`, which posts to the same main loop.
constexpr int kIconSize = 32;

// Runs once per posted task: G_SOURCE_REMOVE drops the source, and GLib then calls free_task to
// delete the heap copy. Tasks must not throw, since nothing here catches before GLib's C frames.
gboolean run_task(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void free_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

GObjectPtr<WebKitWebContext> make_context(const std::filesystem::path& profile) {
    const std::string data = (profile / "data").string();
    const std::string cache = (profile / "cache").string();
    // The context keeps its own reference to the manager, so the local one may be dropped on
    // return.
    auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    auto context = GObjectPtr<WebKitWebContext>::adopt(
        webkit_web_context_new_with_website_data_manager(manager.get()));
    // One page of our own that is never navigated away from: no back-forward or large caches.
    if (context) {
        webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    }
    return context;
}

/// Whether the machine has a GPU the web view could composite with. Without a DRM render node
/// WebKit's GL path runs on the CPU through Mesa's llvmpipe, which costs about 140 MiB more
/// than painting without GL and starts no sooner.
bool has_gpu_render_node() {
    GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
    if (!dir) return false;
    bool found = false;
    while (const char* name = g_dir_read_name(dir)) {
        // Render nodes are named like renderD128, while card0 in the same folder is a display node
        // and does not count.
        if (g_str_has_prefix(name, "renderD")) found = true;
    }
    g_dir_close(dir);
    return found;
}

void set_icon(GtkWindow* window, std::string_view svg) {
    if (svg.empty()) return;
    // A missing image loader only costs the icon.
    auto loader = GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    // The size must be set before the first write, because the loader fixes it as soon as it has
    // read the image's dimensions.
    gdk_pixbuf_loader_set_size(loader.get(), kIconSize, kIconSize);
    const bool written = gdk_pixbuf_loader_write(
        loader.get(), reinterpret_cast<const guchar*>(svg.data()), svg.size(), nullptr);
    // Close comes first in the condition so that it runs even after a failed write; a loader must
    // be closed before its last reference goes. The pixbuf belongs to the loader, and the window
    // takes its own reference.
    if (gdk_pixbuf_loader_close(loader.get(), nullptr) && written) {
        gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader.get()));
    }
}

// WebDriver asks for a view to drive and gets the existing one, so no second window is opened.
WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer view) {
    return WEBKIT_WEB_VIEW(view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "Vespane");
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), view);
}

// Clears both pointers so that ~Impl does not destroy the window again and the message box parent
// becomes null. The level check matters because ~Impl can also get here after the loop has ended,
// when gtk_main_quit would have no loop to stop.
void on_window_destroyed(GtkWidget*, gpointer data) {
    auto& impl = *static_cast<ShellWindow::Impl*>(data);
    impl.window = nullptr;
    impl.view = nullptr;
    if (gtk_main_level() > 0) gtk_main_quit();
}

void on_view_close(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

gboolean on_stop_signal(gpointer) {
    if (gtk_main_level() > 0) gtk_main_quit();
    // Keeps the handler installed, so a second signal is handled the same way instead of being
    // lost to a removed source.
    return G_SOURCE_CONTINUE;
}

WebKitWebView* make_view(ShellWindow::Impl& impl) {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, impl.settings.allow_automation);
    if (!has_gpu_render_node()) {
        webkit_settings_set_hardware_acceleration_policy(settings,
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    // Context and automation flag can be set only at construction, hence g_object_new with
    // properties. The view starts with a floating reference, which the container takes over in
    // build_window.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", impl.context.get(), "user-content-manager",
        impl.content.get(), "settings", settings, "is-controlled-by-automation",
        impl.settings.allow_automation ? TRUE : FALSE, nullptr));
    g_object_unref(settings);
    return view;
}

void build_window(ShellWindow::Impl& impl) {
    const auto& settings = impl.settings;
    impl.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    auto* window = GTK_WINDOW(impl.window);
    gtk_window_set_title(window, settings.title.c_str());
    gtk_window_set_default_size(window, settings.width, settings.height);
    gtk_window_set_resizable(window, TRUE);
    GdkGeometry hints{};
    hints.min_width = settings.min_width;
    hints.min_height = settings.min_height;
    // The hint limits how small the user can drag the window; the size request on the view below
    // asks for the same minimum from the layout side.
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    set_icon(window, settings.icon_svg);
    g_signal_connect(impl.window, "destroy", G_CALLBACK(on_window_destroyed), &impl);

    impl.view = make_view(impl);
    gtk_widget_set_size_request(GTK_WIDGET(impl.view), settings.min_width, settings.min_height);
    gtk_container_add(GTK_CONTAINER(impl.window), GTK_WIDGET(impl.view));
    g_signal_connect(impl.view, "close", G_CALLBACK(on_view_close), impl.window);
}

}  // namespace

void post_to_window_thread(std::function<void()> task) {
    // Default priority puts tasks ahead of GTK's idle-priority work such as redrawing, and tasks
    // of equal priority run in the order they were posted.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                    free_task);
}

bool init_window_system(int& argc, char**& argv) {
    if (!gtk_init_check(&argc, &argv)) return false;
    // Ending by a signal takes the same road as closing the window; a signal that comes before
    // the event loop runs is handled as soon as it does.
    g_unix_signal_add(SIGTERM, on_stop_signal, nullptr);
    g_unix_signal_add(SIGINT, on_stop_signal, nullptr);
    return true;
}

ShellWindow::Impl::Impl(WindowSettings window_settings)
    : settings(std::move(window_settings)),
      boxes(post_to_window_thread, [this] { return window ? GTK_WINDOW(window) : nullptr; }) {}

ShellWindow::Impl::~Impl() {
    // Still set when the loop ended by `quit` or a signal, since those leave the window standing.
    if (window) gtk_widget_destroy(window);
}

ShellWindow::ShellWindow(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defaulted here, where Impl is a complete type, as unique_ptr needs to delete it.
ShellWindow::~ShellWindow() = default;

Result<std::unique_ptr<ShellWindow>> ShellWindow::create(WindowSettings settings) {
    auto impl = std::make_unique<Impl>(std::move(settings));
    Impl& state = *impl;
    state.context = make_context(state.settings.profile_folder);
    // Returning here is harmless to ~Impl, because `window` is still null.
    if (!state.context) return Error{"cannot create the web context"};
    state.content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());

    // Passes a reference to the stored `pages`, whose address the scheme handler keeps; the
    // settings must therefore not be moved or replaced later.
    register_page_scheme(state.context.get(),
                         webkit_web_context_get_security_manager(state.context.get()),
                         state.settings.pages);
    install_command_bridge(state.content.get(), state.settings.bridge_script, &state.settings);
    build_window(state);
    install_navigation_policy(state.view);
    install_download_handler(state.context.get(), GTK_WINDOW(state.window));
    if (state.settings.allow_automation) {
        webkit_web_context_set_automation_allowed(state.context.get(), TRUE);
        g_signal_connect(state.context.get(), "automation-started",
                         G_CALLBACK(on_automation_started), state.view);
    }

    gtk_widget_show_all(state.window);
    const std::string start = std::string(kPageOrigin) + state.settings.start_page;
    webkit_web_view_load_uri(state.view, start.c_str());
    return std::unique_ptr<ShellWindow>(new ShellWindow(std::move(impl)));
}

void ShellWindow::run() { gtk_main(); }

void ShellWindow::quit() {
    // Posted rather than called directly, because gtk_main_quit has to run on the thread that owns
    // the loop.
    post_to_window_thread([] { gtk_main_quit(); });
}

void ShellWindow::post(std::function<void()> task) { post_to_window_thread(std::move(task)); }

bool ShellWindow::ask(std::string title, std::string message, std::string accept,
                      std::string decline) {
    // Blocks until the window thread answers; called on that thread it would wait for a box that
    // the blocked loop can never open.
    return m_impl->boxes.show(
        {std::move(title), std::move(message), std::move(accept), std::move(decline)});
}

void ShellWindow::tell(std::string title, std::string message) {
    (void)m_impl->boxes.show({std::move(title), std::move(message), "", ""});
}

void ShellWindow::release_waiters() { m_impl->boxes.release_all(); }

}  // namespace vespane::desktop::platform
