// The update's file as it is downloaded: a new file beside the program, so that installing it
// is one rename, and removed again unless it was installed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "vespane/result.h"

namespace vespane::desktop {

/// Owns the file and its descriptor; used on the update task's worker thread only.
class StagedFile {
public:
    /// Creates an empty file beside `target`, readable by its owner only. Fails when the
    /// folder is not writable.
    static Result<std::unique_ptr<StagedFile>> create(const std::filesystem::path& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    /// Appends bytes; false when they cannot be written.
    bool append(std::string_view bytes);
    std::uint64_t size() const { return m_size; }
    const std::filesystem::path& path() const { return m_path; }

    /// Flushes the file to disk, gives it `mode` and renames it over the target.
    Result<void> install(mode_t mode);

private:
    StagedFile(int fd, std::filesystem::path path, std::filesystem::path target);

    int m_fd = -1;
    std::filesystem::path m_path;
    std::filesystem::path m_target;
    std::uint64_t m_size = 0;
    bool m_installed = false;
};

}  // namespace vespane::desktop
