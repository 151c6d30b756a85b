// Flags, environment fallbacks and defaults of the service.
#include "settings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <boost/asio/ip/address.hpp>

namespace vespane::server {

namespace {
// One setting: its name without the leading dashes, the environment variable that stands in for
// the flag, and its line in the help text.
struct Flag {
    const char* name;
    const char* env;
    const char* help;
};

// This table decides which flags read_flags accepts, which variables parse_settings looks up and
// what settings_help prints. A new entry also needs a branch in apply, or setting it ends in
// "unknown flag". Values are applied in this order, not in the order of the command line.
const Flag kFlags[] = {
    {"listen", "VESPANE_LISTEN", "HOST:PORT to listen on (default 127.0.0.1:8080)"},
    {"data-dir", "VESPANE_DATA_DIR",
     "folder for the database and the mail outbox (default ./vespane-data)"},
    {"database-url", "VESPANE_DATABASE_URL",
     "PostgreSQL database as a libpq URL, e.g. postgresql://vespane@/vespane?host=/run/postgresql; "
     "keep its password in ~/.pgpass or PGPASSWORD rather than the URL (default: SQLite in the "
     "data folder)"},
    {"web-root", "VESPANE_WEB_ROOT", "folder of the built pages (default web/dist)"},
    {"public-url", "VESPANE_PUBLIC_URL",
     "address users reach the service at, used in mail and share links; https turns on Secure "
     "cookies (default http://127.0.0.1:8080)"},
    {"updates-dir", "VESPANE_UPDATES_DIR",
     "folder served under /updates/ (default <data-dir>/updates)"},
    {"smtp-url", "VESPANE_SMTP_URL",
     "SMTP server, e.g. smtp://mail.example.org:587 or smtps://...; without it mail is written to "
     "<data-dir>/outbox and its link logged"},
    {"smtp-user", "VESPANE_SMTP_USER", "SMTP user name"},
    {"smtp-password-file", "VESPANE_SMTP_PASSWORD_FILE",
     "file holding the SMTP password (or set VESPANE_SMTP_PASSWORD; never a flag)"},
    {"mail-from", "VESPANE_MAIL_FROM",
     "sender of the service's mail (default Vespane <no-reply@localhost>)"},
    {"feedback-to", "VESPANE_FEEDBACK_TO", "address that receives feedback (default: stored only)"},
    {"threads", "VESPANE_THREADS", "worker threads that run requests (default 8)"},
    {"trusted-proxy", "VESPANE_TRUSTED_PROXY",
     "IP address of the reverse proxy in front of the service; only its X-Forwarded-For is "
     "believed (default: none)"},
    {"max-connections", "VESPANE_MAX_CONNECTIONS", "open connections in total (default 10000)"},
    {"max-connections-per-client", "VESPANE_MAX_CONNECTIONS_PER_CLIENT",
     "open connections from one client address, the trusted proxy excepted (default 256)"},
    {"analytics-origins", "VESPANE_ANALYTICS_ORIGINS",
     "outside origins, separated by spaces, that the pages may load scripts from and connect to, "
     "for the analytics tag of pages built with VITE_ANALYTICS_ID, e.g. "
     "https://www.googletagmanager.com (default: none; the pages reach their own origin only)"},
    {"memory-budget-mib", "VESPANE_MEMORY_BUDGET_MIB",
     "MiB that request bodies and answers may hold together; past it requests get 503 (default "
     "a quarter of the machine's memory)"},
};

const Flag* find_flag(const std::string& name) {
    for (const Flag& flag : kFlags)
        if (name == flag.name) return &flag;
    return nullptr;
}

// Collects the flags as text without judging their values, which is left to apply. A flag given
// twice keeps its last value. Both "--name=value" and "--name value" are understood.
Result<std::map<std::string, std::string>> read_flags(const std::vector<std::string>& args,
                                                      bool& show_help) {
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Reading goes on after --help, so a bad flag elsewhere on the line is still reported
            // as an error.
            show_help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) return Error{"unexpected argument: " + arg};
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // Tested before the lookup in the table, so that the user learns where the password
        // belongs and does not just read "unknown flag".
        if (name == "smtp-password")
            return Error{
                "the SMTP password is read only from VESPANE_SMTP_PASSWORD or "
                "--smtp-password-file"};
        if (!find_flag(name)) return Error{"unknown flag: --" + name + " (see --help)"};
        if (!value) {
            if (i + 1 >= args.size()) return Error{"flag --" + name + " needs a value"};
            // The next argument is taken as the value whatever it looks like, even if it starts
            // with dashes, and the loop then skips it.
            value = args[++i];
        }
        values[name] = *value;
    }
    return values;
}

Result<void> apply_listen(const std::string& text, Settings& s) {
    // The last colon separates the port, since an IPv6 host contains colons itself: "[::1]:8080"
    // splits into "[::1]" and "8080", and the brackets are then removed to store "::1".
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return Error{"--listen must be HOST:PORT"};
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    char* end = nullptr;
    long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    // When end has not moved there was no number at all, as in "localhost:". A number too large
    // for long comes back as the largest long and fails the range test. Port 0 is allowed; it asks
    // the system for a free port. Nothing is stored until every check has passed.
    if (*end != '\0' || port < 0 || port > 65535 || end == text.c_str() + colon + 1)
        return Error{"--listen must be HOST:PORT with a port from 0 to 65535"};
    s.host = host;
    s.port = static_cast<int>(port);
    return {};
}

Result<void> apply_public_url(std::string url, Settings& s) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return Error{"--public-url must start with http:// or https://"};
    while (!url.empty() && url.back() == '/') url.pop_back();
    s.public_url = url;
    return {};
}

// Only the first line counts, and a CR left by a Windows line end is removed. An empty file is no
// error: the password stays empty, and parse_settings then turns to VESPANE_SMTP_PASSWORD.
Result<void> read_password_file(const std::string& path, Settings& s) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot read the SMTP password file " + path};
    std::getline(in, s.smtp_password);
    if (!s.smtp_password.empty() && s.smtp_password.back() == '\r') s.smtp_password.pop_back();
    return {};
}

// Both bounds are included, and out keeps its old value, the default, when the text is refused.
// The name serves only the error message.
Result<void> apply_count(const std::string& name, const std::string& text, int low, int high,
                         int& out) {
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    // Text after the number, as in "8x", leaves end before the terminator and is refused. An
    // overflowing number comes back as the largest or smallest long and fails the bounds.
    if (text.empty() || *end != '\0' || n < low || n > high)
        return Error{"--" + name + " must be a number from " + std::to_string(low) + " to " +
                     std::to_string(high)};
    out = static_cast<int>(n);
    return {};
}

Result<void> apply_trusted_proxy(const std::string& text, Settings& s) {
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(text, ec);
    if (ec) return Error{"--trusted-proxy must be an IP address"};
    // Stores the address in its standard spelling, so that different ways of writing it give one
    // text: "0:0:0:0:0:0:0:1" becomes "::1".
    s.trusted_proxy = address.to_string();
    return {};
}

/// One origin as a page policy names it: http(s)://host[:port], the host's first label may be *.
bool is_policy_origin(const std::string& text) {
    static const std::regex origin(
        R"(https?://(\*\.)?[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*(:[0-9]{1,5})?)");
    return std::regex_match(text, origin);
}

// Splits the text at white space and drops trailing slashes from each word. One bad word refuses
// the whole setting and leaves the old list in place; an empty text gives an empty list.
Result<void> apply_analytics_origins(const std::string& text, Settings& s) {
    std::istringstream words(text);
    std::vector<std::string> origins;
    for (std::string word; words >> word;) {
        while (word.size() > 1 && word.back() == '/') word.pop_back();
        // The origins go into a response header as they are: nothing but an origin may pass.
        if (!is_policy_origin(word))
            return Error{
                "--analytics-origins takes origins such as https://tags.example.org, not " + word};
        origins.push_back(word);
    }
    s.analytics_origins = std::move(origins);
    return {};
}

// Stores one setting. Names whose text needs parsing or checking return early through their own
// function; the others are plain strings and share the assignment at the end.
Result<void> apply(const std::string& name, const std::string& value, Settings& s) {
    if (name == "listen") return apply_listen(value, s);
    if (name == "public-url") return apply_public_url(value, s);
    if (name == "smtp-password-file") return read_password_file(value, s);
    if (name == "threads") return apply_count(name, value, 1, 1024, s.threads);
    if (name == "max-connections") return apply_count(name, value, 1, 1000000, s.max_connections);
    if (name == "max-connections-per-client")
        return apply_count(name, value, 1, 1000000, s.max_connections_per_client);
    if (name == "memory-budget-mib")
        return apply_count(name, value, 16, 16 * 1024 * 1024, s.memory_budget_mib);
    if (name == "trusted-proxy") return apply_trusted_proxy(value, s);
    if (name == "analytics-origins") return apply_analytics_origins(value, s);
    // Points to the member of Settings that takes the text. It stays null for a name without a
    // branch, which the check below turns into an error.
    std::string Settings::*field = nullptr;
    if (name == "data-dir") field = &Settings::data_dir;
    if (name == "database-url") field = &Settings::database_url;
    if (name == "web-root") field = &Settings::web_root;
    if (name == "updates-dir") field = &Settings::updates_dir;
    if (name == "smtp-url") field = &Settings::smtp_url;
    if (name == "smtp-user") field = &Settings::smtp_user;
    if (name == "mail-from") field = &Settings::mail_from;
    if (name == "feedback-to") field = &Settings::feedback_to;
    if (!field) return Error{"unknown flag: --" + name};
    // The other plain settings may be empty, and for some that has a meaning: with an empty
    // smtp-url, main writes mail to the outbox.
    if (value.empty() && (name == "data-dir" || name == "web-root"))
        return Error{"--" + name + " must not be empty"};
    s.*field = value;
    return {};
}
}  // namespace

// A quarter of the physical memory in MiB: 2097152 pages of 4096 bytes are 8 GiB and give 2048.
// When the system does not tell, 1024 is used.
int default_memory_budget_mib() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return 1024;
    // Widened before multiplying, because the byte count can exceed a 32-bit long.
    long long quarter_mib = static_cast<long long>(pages) * page_size / 4 / (1024 * 1024);
    // The upper bound is also the largest value apply accepts for memory-budget-mib, and it fits
    // an int.
    return static_cast<int>(std::clamp<long long>(quarter_mib, 64, 16 * 1024 * 1024));
}

// Reads the flags first, then goes through the table and applies the flag's value or, without one,
// the variable's. The first refused value ends the work with its error, which names the flag even
// if the value came from the environment.
Result<Invocation> parse_settings(const std::vector<std::string>& args, const EnvLookup& env) {
    Invocation inv;
    auto flags = read_flags(args, inv.show_help);
    if (!flags) return flags.error();
    // Returns before any value is applied, so help can be shown even when a variable holds a bad
    // value.
    if (inv.show_help) return inv;
    for (const Flag& flag : kFlags) {
        std::optional<std::string> value;
        if (auto it = flags.value().find(flag.name); it != flags.value().end())
            value = it->second;
        else
            value = env(flag.env);
        // A setting given in neither place keeps the default that Settings starts with. A variable
        // that is set but empty does count as given, so an empty VESPANE_THREADS is an error.
        if (!value) continue;
        if (auto applied = apply(flag.name, *value, inv.settings); !applied) return applied.error();
    }
    // Has to follow the loop, where the password file is read: a password from the file wins over
    // the variable.
    if (inv.settings.smtp_password.empty()) {
        if (auto secret = env("VESPANE_SMTP_PASSWORD")) inv.settings.smtp_password = *secret;
    }
    return inv;
}

std::string settings_help() {
    std::ostringstream out;
    out << "Usage: vespane-server [flags]\n\n"
           "Runs the Vespane service: accounts, the encrypted sync copy, share links, feedback,\n"
           "the built pages and the update files. Every flag can also be set by the environment\n"
           "variable named beside it; a flag wins over its variable.\n\n";
    // The flags come from the table, so a new entry appears here by itself; the backup command and
    // the note on secrets are fixed text.
    for (const Flag& flag : kFlags) {
        out << "  --" << flag.name << " VALUE  (" << flag.env << ")\n      " << flag.help << "\n";
    }
    out << "  --help\n      print this text\n\n"
           "vespane-server backup --to FILE [--data-dir DIR]\n"
           "      copies the database to FILE while the service may go on running\n\n"
           "Secrets: the SMTP password comes only from VESPANE_SMTP_PASSWORD or the file named by\n"
           "--smtp-password-file, never from a flag.\n";
    return out.str();
}

// Passing the lookup as a function lets parse_settings work with any source of variables. This one
// keeps an unset variable, nullopt, apart from an empty one, and returns a copy because the
// pointer from getenv belongs to the environment.
EnvLookup process_env() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

}  // namespace vespane::server
