#include "base/RegularFile.h"

#include <cerrno>

#ifdef _WIN32
#include <filesystem>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifdef _WIN32
// Windows has no FIFO on a plain path; checking the kind before opening is enough.
RegularFileOpen OpenRegularFile(const std::string& path, uint64_t maxSize) {
    namespace fs = std::filesystem;
    const fs::path fsPath(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    const fs::file_status status = fs::status(fsPath, ec);
    if (status.type() == fs::file_type::not_found) return Refused(Outcome::Missing, ENOENT);
    if (ec) return Refused(Outcome::Failed, ec.value());
    if (status.type() != fs::file_type::regular) return Refused(Outcome::NotRegular);
    const uint64_t size = fs::file_size(fsPath, ec);
    if (ec) return Refused(Outcome::Failed, ec.value());
    if (size > maxSize) return Refused(Outcome::TooLarge, 0, size);
    errno = 0;
    std::FILE* file = ::_wfopen(fsPath.wstring().c_str(), L"rb");
    if (!file) return Refused(Outcome::Failed, errno ? errno : EIO);
    RegularFileOpen result;
    result.outcome = Outcome::Opened;
    result.size = size;
    result.file.reset(file);
    return result;
}
#else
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
#endif

}  // namespace fw
