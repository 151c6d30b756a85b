// Replacing a file so that a crash leaves either the old file or the new one, never a torn one.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "vespane/result.h"

namespace vespane::desktop {

/// Writes `bytes` to a new file beside `path` with permissions `mode`, flushes it to disk and
/// renames it over `path`. On failure `path` is untouched and the new file is removed.
Result<void> replace_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                     mode_t mode);

}  // namespace vespane::desktop
