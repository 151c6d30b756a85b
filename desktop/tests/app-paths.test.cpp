// The application-data folder: where it is and that it gets created.
#include "app/app-paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "temp-folder.h"

namespace vespane::desktop {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    // A null value removes the variable, which is a different case from setting it to an empty
    // string.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, since setenv may invalidate the pointer from
        // getenv. An empty optional records that the variable was not set.
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Undone in reverse, so a name set twice ends at its first value: going from A to B to C
        // saves A, then B, and restores B, then A.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(AppPaths, FollowsXdgDataHomeOrFallsBackToHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An unset, empty or relative XDG_DATA_HOME gives the same result: .local/share under HOME.
    const Case cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg/com.vespane.desktop"},
        {nullptr, "/home/u", "/home/u/.local/share/com.vespane.desktop"},
        {"", "/home/u", "/home/u/.local/share/com.vespane.desktop"},
        {"relative/path", "/home/u", "/home/u/.local/share/com.vespane.desktop"},
    };
    for (const Case& c : cases) {
        // Created inside the loop so that each case puts the environment back before the next one
        // starts.
        ScopedEnv env;
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(resolve_app_data_folder().value(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(AppPaths, CreatesTheMissingFolderForItsOwnerOnly) {
    testing_support::TempFolder folder;
    ScopedEnv env;
    // Neither "new" nor "share" exists yet, so the missing parents have to be created too.
    env.set("XDG_DATA_HOME", (folder.path() / "new" / "share").c_str());
    auto opened = open_app_data_folder();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened.value(), folder.path() / "new" / "share" / "com.vespane.desktop");
    struct stat info {};
    ASSERT_EQ(stat(opened.value().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits of st_mode and keeps the permissions: 0700 gives the owner
    // full access and everyone else none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(AppPaths, AFolderThatCannotBeCreatedIsNotAnError) {
    testing_support::TempFolder folder;
    // A regular file stands where a folder is needed, so creating anything below it fails even for
    // root, which a permission-based setup would not ensure.
    std::ofstream(folder.path() / "file") << "x";
    ScopedEnv env;
    env.set("XDG_DATA_HOME", (folder.path() / "file").c_str());
    EXPECT_TRUE(open_app_data_folder());
}

}  // namespace
}  // namespace vespane::desktop
