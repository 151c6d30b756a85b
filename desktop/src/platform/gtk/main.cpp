// The desktop program: resolves its data folder, opens the api_proxy state, opens the main
// window on the embedded pages, starts the update task, and runs until the window closes.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/app-paths.h"
#include "app/asset-table.h"
#include "app/build-settings.h"
#include "app/service-url.h"
#include "bridge/api-proxy.h"
#include "bridge/api-requests.h"
#include "http/worker-pool.h"
#include "platform/embedded-resources.h"
#include "platform/gtk/window-update-ui.h"
#include "platform/shell-window.h"
#include "update/updater.h"

namespace vespane::desktop {
namespace {

constexpr const char* kRunError = "error while running Vespane";
constexpr std::size_t kRequestThreads = 4;

int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return EXIT_FAILURE;
}

platform::PageFile serve_page(std::string_view path) {
    auto asset = resolve_asset(path);
    if (!asset) return {404, "text/plain; charset=utf-8", ""};
    return {200, std::move(asset->content_type), std::move(asset->bytes)};
}

/// Only `api_proxy` is offered to the pages; it runs on the requests' own workers, never on
/// the window thread, and answers through `reply` from there.
platform::CommandHandler make_command_handler(ApiRequests& requests) {
    return [&requests](std::string command, nlohmann::json args, std::string id,
                       platform::CommandReply reply) {
        if (command != "api_proxy") {
            reply(Error{"unknown command: " + command});
            return;
        }
        requests.start(std::move(id), std::move(args), std::move(reply));
    };
}

/// Automation lets WebDriver drive the window; only the tests ask for it.
bool automation_requested() {
    const char* flag = std::getenv("VESPANE_ALLOW_AUTOMATION");
    return flag && std::string_view(flag) == "1";
}

/// Starts the program again in place of this process, with the arguments it was started with.
/// Returns only when that fails.
void restart_program(const std::filesystem::path& executable, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(executable.c_str(), argv.data());
}

int run(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);  // before GTK takes its own
    if (!platform::init_window_system(argc, argv)) return fail(kRunError);
    auto service_url =
        resolve_service_url(built_in_service_url(), std::getenv("VESPANE_SERVICE_URL"));
    if (!service_url) return fail(kRunError);

    auto folder = open_app_data_folder();
    if (!folder) return fail(kRunError);
    auto proxy = ApiProxy::open(service_url.value(), folder.value());
    if (!proxy) return fail(proxy.error().message);

    ApiRequests requests(*proxy.value(), kRequestThreads);
    WorkerPool update_worker(1);  // the update task waits on its dialogs here, apart from requests
    auto window = platform::ShellWindow::create({
        .title = std::string(kProductName),
        .width = 1100,
        .height = 820,
        .min_width = 360,
        .min_height = 520,
        .profile_folder = folder.value() / "webview",
        .start_page = "/index.html",
        .bridge_script = platform::kFetchBridgeScript,
        .icon_svg = platform::kWindowIconSvg,
        .pages = serve_page,
        .on_command = make_command_handler(requests),
        .on_cancel = [&requests](std::string id) { requests.cancel(id); },
        .allow_automation = automation_requested(),
    });
    if (!window) return fail(kRunError);

    // The update task has a client of its own, without the cookie jar. A client that cannot
    // be built only means no update this time.
    const auto update_settings =
        default_update_settings(service_url.value(), platform::kUpdatePublicKey);
    auto update_client = HttpClient::create({desktop_user_agent(), nullptr});
    WindowUpdateUi update_ui(*window.value());
    if (update_client) {
        update_worker.post([&update_settings, &client = *update_client.value(), &update_ui] {
            (void)run_update_task(update_settings, client, update_ui);  // failures stay silent
        });
    }

    window.value()->run();

    // Release every worker (requests in flight, open message boxes) before joining them.
    if (update_client) update_client.value()->cancel_all();
    window.value()->release_waiters();
    requests.shutdown();
    update_worker.shutdown();

    if (update_ui.restart_requested()) {
        window.value().reset();
        restart_program(update_settings.executable, arguments);
        return fail(kRunError);
    }
    return EXIT_SUCCESS;
}

}  // namespace
}  // namespace vespane::desktop

int main(int argc, char** argv) {
    try {
        return vespane::desktop::run(argc, argv);
    } catch (const std::exception&) {
        return vespane::desktop::fail(vespane::desktop::kRunError);
    }
}
