// Maps a request path onto a file inside a served folder, and never outside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vespane::server {

/// The file or folder that the decoded, relative URL path `relative` names under `root`, or
/// nothing when the path could leave `root`: a ".." or "." segment, a backslash, a NUL or
/// control character, a hidden segment other than ".well-known", or a symbolic link that
/// resolves outside `root`. The result need not exist.
std::optional<std::filesystem::path> resolve_under(const std::filesystem::path& root,
                                                   std::string_view relative);

}  // namespace vespane::server
