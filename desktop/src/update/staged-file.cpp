// A downloaded file written beside its target and renamed over it once it is trusted.
#include "update/staged-file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vespane::desktop {

// Writes a download into a temporary file next to its target and swaps it in with one rename. The
// order is create, then append as bytes arrive, then one install, which closes the descriptor and
// so rules out further appends. Until the rename succeeds the destructor deletes the temporary
// file, so dropping the object at any earlier point leaves the target as it was.
StagedFile::StagedFile(int fd, std::filesystem::path path, std::filesystem::path target)
    : m_fd(fd), m_path(std::move(path)), m_target(std::move(target)) {}

Result<std::unique_ptr<StagedFile>> StagedFile::create(const std::filesystem::path& target) {
    // mkstemp overwrites the six X's in place, hence the mutable buffer; afterwards `path` holds
    // the real name.
    std::string path = target.string() + ".update.XXXXXX";
    const int fd = mkstemp(path.data());  // mode 0600: nobody else sees the bytes
    if (fd < 0)
        return Error{"cannot write beside " + target.string() + ": " + std::strerror(errno)};
    return std::unique_ptr<StagedFile>(new StagedFile(fd, path, target));
}

StagedFile::~StagedFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_installed) ::unlink(m_path.c_str());
}

bool StagedFile::append(std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take fewer bytes than asked: if 4 of 10 go out, the loop comes back with the
        // remaining 6.
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
        m_size += static_cast<std::uint64_t>(n);
    }
    return true;
}

Result<void> StagedFile::install(mode_t mode) {
    // The data is synced before the rename, so that after a crash the target's name does not lead
    // to content that never reached the disk.
    bool ok = fchmod(m_fd, mode) == 0 && fsync(m_fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = ::close(m_fd) == 0 && ok;
    // Keeps the destructor from closing the same number again, which might by then belong to
    // another open file.
    m_fd = -1;
    if (!ok || std::rename(m_path.c_str(), m_target.c_str()) != 0)
        return Error{"cannot replace " + m_target.string() + ": " + std::strerror(errno)};
    m_installed = true;
    return {};
}

}  // namespace vespane::desktop
