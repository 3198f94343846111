/*
 * Checks the destination, builds the new content in a uniquely named file beside it and then swaps
 * that file in under the final name. WriteFileAtomically drives these steps through the platform
 * functions, which exist once for Windows and once for POSIX with matching signatures. After the
 * temporary file is created, a step runs only if the earlier ones succeeded, except that the
 * handle is closed either way. The first error is the one handed back. Handle and temporary path
 * belong to a single call, so calls share no state here.
 */
#include "framework/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fw {
namespace {

namespace fs = std::filesystem;
using Outcome = AtomicWriteResult::Outcome;

// Paths are UTF-8 text in the program; the file system wants its own form.
fs::path ToFsPath(const std::string& path) {
    // The u8string marks the bytes as UTF-8. A path built from a plain std::string would be read
    // in the system's narrow encoding, which on Windows is often a different one.
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string FromFsPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The few file operations the writer needs, each returning 0 or the
// system's error code.
namespace platform {
#ifdef _WIN32

using Handle = HANDLE;
constexpr int kUnknownError = ERROR_WRITE_FAULT;

struct Existing {
    bool exists = false;
};

int LastError() { return static_cast<int>(::GetLastError()); }

// A missing file returns 0 with exists still false, while a missing folder (ERROR_PATH_NOT_FOUND)
// is an error. An existing file is opened for writing once and closed again, so lacking rights
// show up before a temporary file is made; OPEN_EXISTING leaves its content alone.
int CheckExisting(const std::string& path, Existing& existing) {
    const std::wstring wide = ToFsPath(path).wstring();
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

// An error with ERROR_FILE_EXISTS asks for another name.
int CreateExclusive(const std::string& path, Handle& handle) {
    // CREATE_NEW fails if the name exists, so a foreign file is not overwritten. Share mode 0
    // keeps others from opening the file until Close.
    handle = ::CreateFileW(ToFsPath(path).wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? LastError() : 0;
}

bool NameTaken(int error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// The rights (ACL) and attributes of the old file are carried over by
// ReplaceFileW in Replace.
int KeepRights(Handle, const Existing&) { return 0; }

int WriteAll(Handle handle, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit length, so larger data goes in pieces of at most 1 GiB: 2.5 GiB
        // is written as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return LastError();
        bytes.remove_prefix(written);
    }
    return 0;
}

int Flush(Handle handle) { return ::FlushFileBuffers(handle) ? 0 : LastError(); }

int Close(Handle handle) { return ::CloseHandle(handle) ? 0 : LastError(); }

int Replace(const std::string& temp, const std::string& target, bool targetExists) {
    const std::wstring from = ToFsPath(temp).wstring();
    const std::wstring to = ToFsPath(target).wstring();
    // ReplaceFileW needs an existing target, and MoveFileExW without MOVEFILE_REPLACE_EXISTING
    // refuses one. A file that appears after CheckExisting therefore makes the move fail.
    const BOOL done = targetExists
        ? ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                         nullptr, nullptr)
        : ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
    return done ? 0 : LastError();
}

void Remove(const std::string& path) { ::DeleteFileW(ToFsPath(path).wstring().c_str()); }

#else

using Handle = int;
constexpr int kUnknownError = EIO;

struct Existing {
    bool exists = false;
    mode_t mode = 0;
};

int CheckExisting(const std::string& path, Existing& existing) {
    struct stat info {};
    existing.exists = ::stat(path.c_str(), &info) == 0;
    if (!existing.exists) return errno == ENOENT ? 0 : errno;
    existing.mode = info.st_mode & 07777;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    // rename asks for rights on the folder, not on the file it replaces, so only this probe
    // refuses a file the caller may not write. Without O_TRUNC the old content stays.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

int CreateExclusive(const std::string& path, Handle& fd) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? errno : 0;
}

bool NameTaken(int error) { return error == EEXIST; }

// A new file gets the usual rights (the umask applied on creation); an
// existing one keeps its own.
int KeepRights(Handle fd, const Existing& existing) {
    return ::fchmod(fd, existing.mode) == 0 ? 0 : errno;
}

int WriteAll(Handle fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // EINTR means that nothing was written yet, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        // write may take fewer bytes than offered; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int Flush(Handle fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int Close(Handle fd) { return ::close(fd) == 0 ? 0 : errno; }

int Replace(const std::string& temp, const std::string& target, bool) {
    return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

void Remove(const std::string& path) { ::unlink(path.c_str()); }

#endif
}  // namespace platform

// A failed call that left the code at 0 gets kUnknownError, so a failure is not reported with a
// systemError of 0.
AtomicWriteResult Failure(Outcome outcome, int error) {
    return {outcome, error ? error : platform::kUnknownError};
}

// The file the bytes are meant for: a symbolic link's target.
std::string ResolvedPath(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(ToFsPath(path), ec)) return path;
    const fs::path target = fs::weakly_canonical(ToFsPath(path), ec);
    return ec ? path : FromFsPath(target);
}

// A new file beside the target, created exclusively; its path goes to temp.
int CreateTempFile(const fs::path& target, platform::Handle& handle, std::string& temp) {
    // The folder must be the target's own, because a rename works only within one file system. A
    // bare name such as "log.csv" has no parent and uses the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = FromFsPath(target.filename());
    std::random_device seed;
    std::mt19937 random(seed());
    int error = 0;
    // Only a taken name leads to another try, for example ".log.csv.4711.tmp"; any other error
    // ends the search at once. After 100 taken names the last error is returned.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string unique = std::to_string(random() % 1000000);
        temp = FromFsPath(folder / ToFsPath("." + name + "." + unique + ".tmp"));
        error = platform::CreateExclusive(temp, handle);
        if (!platform::NameTaken(error)) return error;
    }
    return error;
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& requestedPath, std::string_view bytes) {
    const std::string path = ResolvedPath(requestedPath);
    platform::Existing existing;
    if (const int error = platform::CheckExisting(path, existing))
        return Failure(Outcome::OpenFailed, error);

    platform::Handle handle{};
    std::string temp;
    if (const int error = CreateTempFile(ToFsPath(path), handle, temp))
        return Failure(Outcome::OpenFailed, error);

    // The rights are set while the file is still empty, so the content is not exposed under wider
    // ones.
    int error = existing.exists ? platform::KeepRights(handle, existing) : 0;
    if (!error) error = platform::WriteAll(handle, bytes);
    // The data must reach the disk before the swap; otherwise a crash could leave the final name
    // on an incomplete file.
    if (!error) error = platform::Flush(handle);
    // Closing comes before Replace because the Windows handle shares no access. Its error counts
    // too, since a delayed write error may appear only here.
    const int closeError = platform::Close(handle);
    if (!error) error = closeError;
    if (!error) error = platform::Replace(temp, path, existing.exists);
    if (error) {
        platform::Remove(temp);
        return Failure(Outcome::WriteFailed, error);
    }
    return {};
}

}  // namespace fw
