// vespane-server: reads the settings, opens the store, starts mail and the HTTP server; or,
// as `vespane-server backup --to FILE`, copies the store of a running service.
#include <malloc.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/support/clock.h"
#include "domain/support/rate-limiter.h"
#include "domain/support/secrets.h"
#include "http/transport/http-server.h"
#include "mail/mail-queue.h"
#include "mail/outbox-mailer.h"
#include "mail/smtp-mailer.h"
#include "settings.h"
#include "store/postgres/postgres-store.h"
#include "store/sqlite/sqlite-backup.h"
#include "store/sqlite/sqlite-store.h"

namespace {
using namespace vespane::server;

std::string database_path(const Settings& s) { return s.data_dir + "/vespane.sqlite3"; }

std::unique_ptr<Store> open_store(const Settings& s) {
    if (s.database_url.empty()) return std::make_unique<SqliteStore>(database_path(s), 4);
    // One connection for each worker that may run a request at once.
    return std::make_unique<PostgresStore>(s.database_url, s.threads);
}

std::unique_ptr<Mailer> make_mailer(const Settings& s, const Clock& clock) {
    if (s.smtp_url.empty())
        return std::make_unique<OutboxMailer>(s.outbox_dir(), s.mail_from, clock);
    return std::make_unique<SmtpMailer>(
        SmtpSettings{s.smtp_url, s.smtp_user, s.smtp_password, s.mail_from}, clock);
}

// Sync copies are read, sent and received as buffers of a megabyte or more. By default glibc
// maps each such buffer fresh and trims freed memory at once, so every download paid for new
// pages; kept in the heap instead, a 1 MB download runs several times as fast. Freed memory
// beyond the trim threshold still goes back to the system.
void keep_large_buffers_in_the_heap() {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
}

int run(const Settings& settings) {
    ensure_sodium();
    // The database, the outbox and everything else the service writes are for its own user only.
    umask(077);
    std::filesystem::create_directories(settings.data_dir);
    std::filesystem::permissions(settings.data_dir, std::filesystem::perms::owner_all);
    auto clock = make_clock();
    if (test_clock_active()) std::cout << "warning: the test clock is active" << std::endl;
    auto store = open_store(settings);
    MailQueue mail(make_mailer(settings, *clock));
    RateLimiter limits(*clock);
    ServiceContext ctx{*store, *clock, mail, limits, settings};
    auto server = HttpServer::create(ctx, {settings.web_root, settings.effective_updates_dir()});
    if (!server) {
        std::cerr << server.error().message << std::endl;
        return 1;
    }
    std::cout << "Vespane service listening on http://" << settings.host << ":"
              << server.value()->port() << " (public URL " << settings.public_url << ", data in "
              << settings.data_dir << ")" << std::endl;
    // The URL itself stays out of the log: it may carry a password.
    if (!settings.database_url.empty()) std::cout << "store: PostgreSQL" << std::endl;
    if (settings.smtp_url.empty())
        std::cout << "no SMTP server set: mail goes to " << settings.outbox_dir() << std::endl;
    server.value()->run();
    return 0;
}

// Takes `backup` and its `--to FILE` out of the arguments, leaving the settings' flags; nullopt
// when the command is not a backup, an empty target when --to is missing.
std::optional<std::string> take_backup_target(std::vector<std::string>& args) {
    if (args.empty() || args.front() != "backup") return std::nullopt;
    args.erase(args.begin());
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (it->starts_with("--to=")) {
            std::string target = it->substr(5);
            args.erase(it);
            return target;
        }
        if (*it == "--to" && it + 1 != args.end()) {
            std::string target = *(it + 1);
            args.erase(it, it + 2);
            return target;
        }
    }
    return std::string();
}

int backup(const Settings& settings, const std::string& target) {
    if (!settings.database_url.empty()) {
        std::cerr
            << "vespane-server: backup copies the SQLite store; back up PostgreSQL with pg_dump"
            << std::endl;
        return 2;
    }
    umask(077);
    backup_sqlite(database_path(settings), target);
    std::cout << "backed up " << database_path(settings) << " to " << target << std::endl;
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    keep_large_buffers_in_the_heap();
    std::vector<std::string> args(argv + 1, argv + argc);
    auto backup_target = take_backup_target(args);
    if (backup_target && backup_target->empty()) {
        std::cerr << "vespane-server: backup needs --to FILE" << std::endl;
        return 2;
    }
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
        if (backup_target) return backup(invocation.value().settings, *backup_target);
        int status = run(invocation.value().settings);
        // By now the server has stopped, queued mail has gone out and the store is closed.
        std::cout << "Vespane service stopped" << std::endl;
        return status;
    } catch (const std::exception& e) {
        std::cerr << "vespane-server: " << e.what() << std::endl;
        return 1;
    }
}
