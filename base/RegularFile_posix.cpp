#include "base/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

using Outcome = RegularFileOpen::Outcome;

RegularFileOpen Refused(Outcome outcome, int error = 0, uint64_t size = 0) {
    RegularFileOpen result;
    result.outcome = outcome;
    result.systemError = error;
    result.size = size;
    return result;
}

}  // namespace

// Opened without blocking (a FIFO would wait for a writer), the kind and the
// size are taken from the open descriptor, so nothing can swap the file in
// between; only then is the descriptor made blocking again for reading.
RegularFileOpen OpenRegularFile(const std::string& path, uint64_t maxSize) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refused(errno == ENOENT ? Outcome::Missing : Outcome::Failed, errno);
    struct stat info {};
    RegularFileOpen result;
    if (::fstat(fd, &info) != 0) {
        result = Refused(Outcome::Failed, errno);
    } else if (!S_ISREG(info.st_mode)) {
        result = Refused(Outcome::NotRegular);
    } else if (uint64_t(info.st_size) > maxSize) {
        result = Refused(Outcome::TooLarge, 0, uint64_t(info.st_size));
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        std::FILE* file = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
                              ? nullptr
                              : ::fdopen(fd, "rb");
        if (file) {
            result.outcome = Outcome::Opened;
            result.size = uint64_t(info.st_size);
            result.file.reset(file);
            return result;
        }
        result = Refused(Outcome::Failed, errno ? errno : EIO);
    }
    ::close(fd);
    return result;
}

}  // namespace fw
