// Resolving and creating the application-data folder.
#include "app/app-paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "app/build-settings.h"

namespace vespane::desktop {

Result<std::filesystem::path> resolve_app_data_folder() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        if (!home || !*home) return Error{"cannot find the home folder"};
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / std::string(kBundleIdentifier);
}

Result<std::filesystem::path> open_app_data_folder() {
    auto folder = resolve_app_data_folder();
    if (!folder) return folder;
    // Folder by folder rather than through the umask, which other threads share. A folder
    // that cannot be created is tolerated (see the header), so errors end the loop quietly.
    std::filesystem::path partial;
    for (const auto& part : folder.value()) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) break;
    }
    return folder;
}

}  // namespace vespane::desktop
