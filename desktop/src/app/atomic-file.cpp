// Atomic file replacement: temporary file in the same folder, fsync, rename.
#include "app/atomic-file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vespane::desktop {

// Fills a uniquely named file in the target's own folder, because rename does not work across file
// systems, and syncs it before the rename so that the final name is not given to unflushed data. A
// failing step clears `ok`, which skips the remaining writes and leads to the shared cleanup.
Result<void> replace_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                     mode_t mode) {
    std::string temp = path.string() + ".XXXXXX";
    int fd = mkstemp(temp.data());  // created with mode 0600: nobody else sees the bytes
    if (fd < 0) return Error{"cannot write beside " + path.string() + ": " + std::strerror(errno)};
    bool ok = fchmod(fd, mode) == 0;
    for (size_t written = 0; ok && written < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even after an
    // earlier failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        Error error{"cannot replace " + path.string() + ": " + std::strerror(errno)};
        ::unlink(temp.c_str());
        return error;
    }
    return {};
}

}  // namespace vespane::desktop
