/*
 * Checks parse_settings and settings_help without touching the real process environment. The parse
 * helper wraps a map of variables as an EnvLookup through env_of and hands it to parse_settings
 * with the arguments. The tests cover precedence between sources, input that must be refused, the
 * normalising of URLs and origins, and where the mail password may come from. The password test
 * also writes a short-lived file to the temporary directory.
 */
#include "settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace vespane::server {

namespace {
// The lambda holds its own copy of the map, so the lookup stays valid after this function returns.
// A name absent from the map gives nullopt, which is distinct from a variable set to an empty
// string.
EnvLookup env_of(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

Result<Invocation> parse(std::vector<std::string> args,
                         std::map<std::string, std::string> env = {}) {
    return parse_settings(args, env_of(std::move(env)));
}
}  // namespace

TEST(Settings, DefaultsRunWithoutAnyFlag) {
    auto inv = parse({});
    ASSERT_TRUE(inv.ok());
    const Settings& s = inv.value().settings;
    EXPECT_EQ(s.host, "127.0.0.1");
    EXPECT_EQ(s.port, 8080);
    EXPECT_EQ(s.data_dir, "vespane-data");
    EXPECT_EQ(s.web_root, "web/dist");
    EXPECT_EQ(s.public_url, "http://127.0.0.1:8080");
    EXPECT_EQ(s.outbox_dir(), "vespane-data/outbox");
    EXPECT_EQ(s.effective_updates_dir(), "vespane-data/updates");
    EXPECT_TRUE(s.smtp_url.empty());
    EXPECT_TRUE(s.database_url.empty()) << "SQLite in the data folder";
    EXPECT_FALSE(s.secure_cookies());
}

// VESPANE_LISTEN loses to --listen, while data_dir has no flag here and so takes its variable. The
// two flags also exercise both spellings, a separate value and --name=value.
TEST(Settings, FlagsWinOverEnvironmentWhichWinsOverDefaults) {
    auto inv =
        parse({"--listen", "0.0.0.0:9000", "--public-url=https://chart.example.org/"},
              {{"VESPANE_LISTEN", "127.0.0.1:1"},
               {"VESPANE_DATA_DIR", "/srv/vespane"},
               {"VESPANE_FEEDBACK_TO", "ops@example.org"},
               {"VESPANE_DATABASE_URL", "postgresql://vespane@/vespane?host=/run/postgresql"}});
    ASSERT_TRUE(inv.ok()) << inv.error().message;
    const Settings& s = inv.value().settings;
    EXPECT_EQ(s.database_url, "postgresql://vespane@/vespane?host=/run/postgresql");
    EXPECT_EQ(s.host, "0.0.0.0");
    EXPECT_EQ(s.port, 9000);
    // The slash at the end of the flag's value is dropped, as the field's rule demands.
    EXPECT_EQ(s.public_url, "https://chart.example.org");
    EXPECT_TRUE(s.secure_cookies());
    EXPECT_EQ(s.data_dir, "/srv/vespane");
    EXPECT_EQ(s.feedback_to, "ops@example.org");
}

// A case needs at least one argument, since args[0] labels a failure. Port 70000 is above the
// limit of 65535, and --data-dir lacks its value.
TEST(Settings, BadInvocationsAreRefusedWithAReason) {
    std::vector<std::vector<std::string>> cases = {
        {"--listen", "8080"},
        {"--listen", "host:port"},
        {"--listen", "h:70000"},
        {"--public-url", "example.org"},
        {"--nonsense", "1"},
        {"--data-dir"},
        {"positional"},
        {"--smtp-password", "hunter2"},
        {"--threads", "0"},
        {"--analytics-origins", "https://tags.example.org/gtag/js"},
        {"--analytics-origins", "https://tags.example.org; script-src *"},
        {"--analytics-origins", "'unsafe-inline'"},
        {"--analytics-origins", "javascript:alert(1)"},
    };
    for (const auto& args : cases) {
        auto inv = parse(args);
        EXPECT_FALSE(inv.ok()) << args[0];
    }
}

// One variable carries several origins split at runs of spaces. A trailing slash goes, a wildcard
// host label stays, and the order is kept.
TEST(Settings, AnalyticsOriginsAreOriginsOnly) {
    EXPECT_TRUE(parse({}).value().settings.analytics_origins.empty());
    auto inv = parse({}, {{"VESPANE_ANALYTICS_ORIGINS",
                           " https://tags.example.org/  https://*.collect.example.org "
                           "http://127.0.0.1:9100"}});
    ASSERT_TRUE(inv.ok()) << inv.error().message;
    EXPECT_EQ(inv.value().settings.analytics_origins,
              (std::vector<std::string>{"https://tags.example.org", "https://*.collect.example.org",
                                        "http://127.0.0.1:9100"}));
}

TEST(Settings, SmtpPasswordComesFromEnvironmentOrFileOnly) {
    auto from_env = parse({}, {{"VESPANE_SMTP_PASSWORD", "s3cret"}});
    ASSERT_TRUE(from_env.ok());
    EXPECT_EQ(from_env.value().settings.smtp_password, "s3cret");

    auto file = std::filesystem::temp_directory_path() / "vespane-settings-test-password";
    std::ofstream(file) << "from-file\n";
    auto from_file =
        parse({"--smtp-password-file", file.string()}, {{"VESPANE_SMTP_PASSWORD", "env"}});
    // Removed before the assertions, because a failing ASSERT_TRUE leaves the test at once and
    // would leave the file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(from_file.ok());
    // The file wins over the variable, and its final line break is not part of the password.
    EXPECT_EQ(from_file.value().settings.smtp_password, "from-file");
    EXPECT_FALSE(parse({"--smtp-password-file", "/nonexistent/file"}).ok());
}

TEST(Settings, HelpListsEveryFlagWithItsVariable) {
    auto inv = parse({"--help"});
    ASSERT_TRUE(inv.ok());
    EXPECT_TRUE(inv.value().show_help);
    std::string help = settings_help();
    for (const char* word :
         {"--listen", "VESPANE_LISTEN", "--data-dir", "--web-root", "--public-url", "--updates-dir",
          "--smtp-url", "--mail-from", "--feedback-to", "VESPANE_SMTP_PASSWORD",
          "--analytics-origins", "VESPANE_ANALYTICS_ORIGINS"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace vespane::server
