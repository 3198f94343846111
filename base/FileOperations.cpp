#include "base/FileOperations.h"

#include <cerrno>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fw {

#ifdef _WIN32

namespace {

// Paths are UTF-8 text in the program; the system wants UTF-16.
std::wstring Wide(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
}

HANDLE AsHandle(IFileOperations::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

int LastError() { return static_cast<int>(::GetLastError()); }

}  // namespace

int CSystemFileOperations::Inspect(const std::string& path, Existing& existing) {
    const std::wstring wide = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
    }
    existing.exists = true;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_DIRECTORY_NOT_SUPPORTED;
    if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
    const HANDLE probe = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return LastError();
    ::CloseHandle(probe);
    return 0;
}

int CSystemFileOperations::CreateExclusive(const std::string& path, Handle& handle) {
    const HANDLE created = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) return LastError();
    handle = reinterpret_cast<Handle>(created);
    return 0;
}

bool CSystemFileOperations::NameTaken(int error) const {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// The rights (ACL) and attributes of the old file are carried over by
// ReplaceFileW in Rename.
int CSystemFileOperations::KeepRights(Handle, const Existing&) { return 0; }

int CSystemFileOperations::Write(Handle handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(AsHandle(handle), bytes.data(), chunk, &written, nullptr))
            return LastError();
        bytes.remove_prefix(written);
    }
    return 0;
}

int CSystemFileOperations::SyncFile(Handle handle) {
    return ::FlushFileBuffers(AsHandle(handle)) ? 0 : LastError();
}

int CSystemFileOperations::Close(Handle handle) {
    return ::CloseHandle(AsHandle(handle)) ? 0 : LastError();
}

int CSystemFileOperations::Rename(const std::string& from, const std::string& to,
                                  bool targetExists) {
    const std::wstring source = Wide(from);
    const std::wstring target = Wide(to);
    const BOOL done = targetExists
                          ? ::ReplaceFileW(target.c_str(), source.c_str(), nullptr,
                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                          : ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return done ? 0 : LastError();
}

int CSystemFileOperations::RenameNoReplace(const std::string& from, const std::string& to) {
    return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastError();
}

// NTFS journals the rename itself; a folder has no flush of its own here.
int CSystemFileOperations::SyncFolder(const std::string&) { return 0; }

void CSystemFileOperations::Remove(const std::string& path) { ::DeleteFileW(Wide(path).c_str()); }

#else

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

#endif

IFileOperations& SystemFileOperations() {
    static CSystemFileOperations operations;
    return operations;
}

}  // namespace fw
