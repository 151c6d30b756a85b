// vespane-server: reads the settings, opens the store, starts mail and the HTTP server.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>

#include "clock.h"
#include "http/http-server.h"
#include "mail-queue.h"
#include "outbox-mailer.h"
#include "rate-limiter.h"
#include "secrets.h"
#include "settings.h"
#include "smtp-mailer.h"
#include "store/sqlite-store.h"

namespace {
using namespace vespane::server;

httplib::Server* g_server = nullptr;  // set while listening; read by the signal handler

void stop_on_signal(int) {
    if (g_server) g_server->stop();
}

std::unique_ptr<Mailer> make_mailer(const Settings& s, const Clock& clock) {
    if (s.smtp_url.empty()) return std::make_unique<OutboxMailer>(s.outbox_dir(), s.mail_from, clock);
    return std::make_unique<SmtpMailer>(SmtpSettings{s.smtp_url, s.smtp_user, s.smtp_password, s.mail_from},
                                        clock);
}

int run(const Settings& settings) {
    ensure_sodium();
    std::filesystem::create_directories(settings.data_dir);
    auto clock = make_clock();
    if (test_clock_active()) std::cout << "warning: the test clock is active" << std::endl;
    SqliteStore store(settings.data_dir + "/vespane.sqlite3", 4);
    MailQueue mail(make_mailer(settings, *clock));
    RateLimiter limits(*clock);
    ServiceContext ctx{store, *clock, mail, limits, settings};
    auto server = make_http_server(ctx, {settings.web_root, settings.effective_updates_dir()});

    int port = settings.port;
    if (port == 0) port = server->bind_to_any_port(settings.host);
    else if (!server->bind_to_port(settings.host, port)) port = -1;
    if (port < 0) {
        std::cerr << "cannot listen on " << settings.host << ":" << settings.port << std::endl;
        return 1;
    }
    std::cout << "Vespane service listening on http://" << settings.host << ":" << port
              << " (public URL " << settings.public_url << ", data in " << settings.data_dir << ")"
              << std::endl;
    if (settings.smtp_url.empty())
        std::cout << "no SMTP server set: mail goes to " << settings.outbox_dir() << std::endl;
    g_server = server.get();
    std::signal(SIGINT, stop_on_signal);
    std::signal(SIGTERM, stop_on_signal);
    bool ok = server->listen_after_bind();
    g_server = nullptr;
    return ok ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto invocation = parse_settings(args, process_env());
    if (!invocation) {
        std::cerr << "vespane-server: " << invocation.error().message << std::endl;
        return 2;
    }
    if (invocation.value().show_help) {
        std::cout << settings_help();
        return 0;
    }
    try {
        return run(invocation.value().settings);
    } catch (const std::exception& e) {
        std::cerr << "vespane-server: " << e.what() << std::endl;
        return 1;
    }
}
