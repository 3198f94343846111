#include "base/FileLock.h"

#include <cerrno>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fw {
namespace {

constexpr auto kRetryStep = std::chrono::milliseconds(10);

#ifdef _WIN32
int OpenLockFile(const std::string& path, std::intptr_t& handle) {
    const std::wstring wide =
        std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
    handle = reinterpret_cast<std::intptr_t>(file);
    return 0;
}

// 0 locked, -1 held by another, else the error.
int TryLock(std::intptr_t handle) {
    OVERLAPPED at{};
    if (::LockFileEx(reinterpret_cast<HANDLE>(handle),
                     LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 0;
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION ? -1 : static_cast<int>(error);
}

void CloseLockFile(std::intptr_t handle) { ::CloseHandle(reinterpret_cast<HANDLE>(handle)); }
#else
int OpenLockFile(const std::string& path, std::intptr_t& handle) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    // A lock file of another user may be read-only for us; flock needs no write access.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    handle = fd;
    return 0;
}

int TryLock(std::intptr_t handle) {
    while (::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? -1 : errno;
    }
    return 0;
}

void CloseLockFile(std::intptr_t handle) { ::close(static_cast<int>(handle)); }
#endif

}  // namespace

CFileLock::~CFileLock() { Unlock(); }

CFileLock::Outcome CFileLock::Lock(const std::string& lockPath, std::chrono::milliseconds wait) {
    Unlock();
    std::intptr_t handle = kNone;
    if ((error_ = OpenLockFile(lockPath, handle)) != 0) return Outcome::Failed;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int result = TryLock(handle);
        if (result == 0) {
            handle_ = handle;
            return Outcome::Locked;
        }
        if (result > 0 || std::chrono::steady_clock::now() >= deadline) {
            CloseLockFile(handle);
            error_ = result > 0 ? result : 0;
            return result > 0 ? Outcome::Failed : Outcome::Busy;
        }
        std::this_thread::sleep_for(kRetryStep);
    }
}

void CFileLock::Unlock() {
    if (handle_ == kNone) return;
    // Closing the file drops the lock with it.
    CloseLockFile(handle_);
    handle_ = kNone;
}

}  // namespace fw
