// The seam between the desktop program and the web view of its platform: one main window that
// serves the pages from the program, hands page commands to the program, and shows message
// boxes. gtk/ fills it with GTK 3 and WebKitGTK; another backend would sit beside it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "vespane/result.h"

namespace vespane::desktop::platform {

/// The answer to one request for a page file.
struct PageFile {
    int status = 200;  // 200, or 404 with an empty body
    std::string content_type;
    std::string bytes;
};

/// Answers a request path of the local asset origin ("/index.html", "/assets/x.js").
/// Called on the window thread.
using PageSource = std::function<PageFile(std::string_view path)>;

/// Completes one page command: a JSON result, or an error whose text the page's promise rejects
/// with. May be called from any thread, at most once.
using CommandReply = std::function<void(Result<std::string> json_text)>;

/// Receives a page's `invoke(command, args, id)` on the window thread; must not block. `id`
/// names the call for a later cancel ("" when the page gave none).
using CommandHandler = std::function<void(std::string command, nlohmann::json args, std::string id,
                                          CommandReply reply)>;

/// Receives the page's `cancel(id)` on the window thread, when it gave up on a call; must not
/// block. The call still replies (with an error).
using CancelHandler = std::function<void(std::string id)>;

struct WindowSettings {
    std::string title;
    int width = 0;  // inner size in logical pixels
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    std::filesystem::path profile_folder;  // the web view's local storage and IndexedDB
    std::string start_page;                // path on the asset origin, e.g. "/index.html"
    std::string_view bridge_script;        // run before page scripts, top frame only
    std::string_view icon_svg;             // window icon, drawn at 32 x 32
    PageSource pages;
    CommandHandler on_command;
    CancelHandler on_cancel;
    bool allow_automation = false;  // let WebDriver drive the window (tests only)
};

/// Opens the window system. False when there is no display to open.
[[nodiscard]] bool init_window_system(int& argc, char**& argv);

/// The main window. Created, run and destroyed on the window thread; `post`, `quit`,
/// `ask` and `tell` may be called from any thread.
class ShellWindow {
public:
    /// Creates and shows the window and starts loading the start page.
    static Result<std::unique_ptr<ShellWindow>> create(WindowSettings settings);
    ~ShellWindow();
    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;

    /// Runs the event loop until the window is closed or `quit` is called.
    void run();

    /// Ends `run` soon (thread-safe).
    void quit();

    /// Runs `task` on the window thread (thread-safe). Tasks posted after `run` returned never run.
    void post(std::function<void()> task);

    /// Shows an information message box with two buttons and waits for the user (worker threads
    /// only). True when the accept button was chosen; false when declined, closed, or the window
    /// is going away.
    bool ask(std::string title, std::string message, std::string accept, std::string decline);

    /// Shows an information message box with an OK button and waits until it is closed (worker
    /// threads only).
    void tell(std::string title, std::string message);

    /// Answers every open or coming message box as declined, so that waiting workers return
    /// (call after `run`, before joining the workers).
    void release_waiters();

    struct Impl;

private:
    explicit ShellWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vespane::desktop::platform
