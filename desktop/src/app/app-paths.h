// Where the desktop program keeps its data: the application-data folder.
#pragma once

#include <filesystem>

#include "vespane/result.h"

namespace vespane::desktop {

/// `$XDG_DATA_HOME/com.vespane.desktop` when XDG_DATA_HOME is an absolute path, otherwise
/// `~/.local/share/com.vespane.desktop` (home from HOME, else the password database).
/// Fails only when no home folder can be found. Does not touch the file system.
Result<std::filesystem::path> resolve_app_data_folder();

/// Resolves the folder and creates it with its missing parents (mode 0700 for the new
/// folders). A folder that cannot be created is not an error: the caller's saves then fail
/// quietly. Fails only when the folder cannot be resolved.
Result<std::filesystem::path> open_app_data_folder();

}  // namespace vespane::desktop
