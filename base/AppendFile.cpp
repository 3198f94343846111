#include "base/AppendFile.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fw {

#ifdef _WIN32
int AppendWhole(int fd, std::string_view bytes) {
    const __int64 before = ::_lseeki64(fd, 0, SEEK_END);
    if (before < 0) return errno;
    while (!bytes.empty()) {
        const int n = ::_write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::_chsize_s(fd, before);
            return error;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}
#else
int AppendWhole(int fd, std::string_view bytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    const off_t before = info.st_size;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // The descriptor appends: only this writer's part lies past `before`.
            while (::ftruncate(fd, before) != 0 && errno == EINTR) {
            }
            return error;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}
#endif

}  // namespace fw
