// The service's settings: command-line flags, each with an environment-variable fallback.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vespane/result.h"

namespace vespane::server {

/// A quarter of the machine's memory, in MiB.
int default_memory_budget_mib();

struct Settings {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string data_dir = "vespane-data";
    std::string database_url;  // libpq URL of a PostgreSQL database; empty: SQLite in data_dir
    std::string web_root = "web/dist";
    std::string public_url = "http://127.0.0.1:8080";  // without trailing slash
    std::string updates_dir;                           // empty: <data_dir>/updates
    std::string smtp_url;                              // empty: mail goes to the outbox
    std::string smtp_user;
    std::string smtp_password;  // only from VESPANE_SMTP_PASSWORD or a password file
    std::string mail_from = "Vespane <no-reply@localhost>";
    std::string feedback_to;  // empty: feedback is stored only
    int threads = 8;
    std::string trusted_proxy;  // empty: X-Forwarded-For is never believed
    int max_connections = 10000;
    int max_connections_per_client = 256;
    // Outside origins (scheme://host[:port]) the pages may load scripts from and connect to, for
    // the analytics tag of a build that has one; empty: the pages reach their own origin only.
    std::vector<std::string> analytics_origins;
    int memory_budget_mib = default_memory_budget_mib();

    bool secure_cookies() const { return public_url.rfind("https://", 0) == 0; }
    std::string outbox_dir() const { return data_dir + "/outbox"; }
    std::string effective_updates_dir() const {
        return updates_dir.empty() ? data_dir + "/updates" : updates_dir;
    }
};

/// What the command line asked for: run with settings, or print help and stop.
struct Invocation {
    Settings settings;
    bool show_help = false;
};

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

/// Reads flags (--name value or --name=value), falling back to VESPANE_* variables from `env`,
/// then to the defaults. Reads the SMTP password from VESPANE_SMTP_PASSWORD or from the file
/// that --smtp-password-file / VESPANE_SMTP_PASSWORD_FILE names. Fails on an unknown flag, a
/// flag without value or a bad value, with a text for the operator.
Result<Invocation> parse_settings(const std::vector<std::string>& args, const EnvLookup& env);

/// The text that --help prints.
std::string settings_help();

/// The process environment as an EnvLookup.
EnvLookup process_env();

}  // namespace vespane::server
