// The atomic writer's steps on POSIX systems; errors are errno values.
#include "base/FileOperations.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

int CSystemFileOperations::Inspect(const std::string& path, Existing& existing) {
    struct stat info {};
    existing.exists = ::stat(path.c_str(), &info) == 0;
    if (!existing.exists) return errno == ENOENT ? 0 : errno;
    existing.mode = info.st_mode & 07777;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

int CSystemFileOperations::CreateExclusive(const std::string& path, Handle& handle) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    handle = fd;
    return 0;
}

bool CSystemFileOperations::NameTaken(int error) const { return error == EEXIST; }

// A new file gets the usual rights (the umask applied on creation); an
// existing one keeps its own.
int CSystemFileOperations::KeepRights(Handle handle, const Existing& existing) {
    return ::fchmod(static_cast<int>(handle), static_cast<mode_t>(existing.mode)) == 0 ? 0 : errno;
}

int CSystemFileOperations::Write(Handle handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(static_cast<int>(handle), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int CSystemFileOperations::SyncFile(Handle handle) {
    return ::fsync(static_cast<int>(handle)) == 0 ? 0 : errno;
}

int CSystemFileOperations::Close(Handle handle) {
    return ::close(static_cast<int>(handle)) == 0 ? 0 : errno;
}

int CSystemFileOperations::Rename(const std::string& from, const std::string& to, bool) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int CSystemFileOperations::RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link is made only to a free name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

int CSystemFileOperations::SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder this process may enter but not read cannot be flushed by it;
    // the rename stands as the file system keeps it.
    if (fd < 0) return errno == EACCES ? 0 : errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems have no flush for a folder at all.
    return error == EINVAL || error == ENOTSUP ? 0 : error;
}

void CSystemFileOperations::Remove(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace fw
