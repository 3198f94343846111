#include "report/ReportFile.h"

#include "framework/WinApp.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {
namespace {

namespace fs = std::filesystem;
using Outcome = WriteResult::Outcome;

constexpr std::string_view kExtension = ".txt";

WriteResult Failure(Outcome outcome, int error) {
    return {outcome, error ? error : EIO};
}

// The file the bytes are meant for: a symbolic link's target.
std::string ResolvedPath(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path target = fs::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

// Whether an existing file may be written; errno when not (0 for a file
// that does not exist yet, which the temporary file will create).
int ExistingFileError(const std::string& path, struct stat& info, bool& exists) {
    exists = ::stat(path.c_str(), &info) == 0;
    if (!exists) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file beside the target, created exclusively with the usual rights;
// its path goes to temp. -1 with errno on failure.
int CreateTempFile(const fs::path& folder, const std::string& name, std::string& temp) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = (folder / ("." + name + "." + std::to_string(random() % 1000000) + ".tmp")).string();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::string ReportFileName(std::string_view chosenPath) {
    const std::string path(chosenPath);
    const std::size_t cut = path.find_last_of(fw::kPathSeparators);
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    std::string name = path.substr(nameStart);
    // Taking one out can join the letters around it into another ".txt".
    for (std::size_t at; (at = name.find(kExtension)) != std::string::npos;)
        name.erase(at, kExtension.size());
    return path.substr(0, nameStart) + name + std::string(kExtension);
}

std::string SystemErrorText(int error) { return std::system_category().message(error); }

WriteResult WriteFileBytes(const std::string& requestedPath, std::string_view bytes) {
    const std::string path = ResolvedPath(requestedPath);
    struct stat existing {};
    bool exists = false;
    if (const int error = ExistingFileError(path, existing, exists))
        return Failure(Outcome::OpenFailed, error);

    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp;
    const int fd = CreateTempFile(folder, target.filename().string(), temp);
    if (fd < 0) return Failure(Outcome::OpenFailed, errno);

    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Failure(Outcome::WriteFailed, error);
    };
    // A new report gets the usual rights for new files (the umask applied
    // on creation); an existing one keeps its own.
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) return abandon(errno);
    if (!WriteAll(fd, bytes)) return abandon(errno);
    if (::fsync(fd) != 0) return abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Failure(Outcome::WriteFailed, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Failure(Outcome::WriteFailed, error);
    }
    return {};
}

}  // namespace report
