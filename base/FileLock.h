// An advisory lock that programs of this system take on a small lock file
// beside a shared file (the node base, the reader's output folder) while
// they check and replace it. The shared file itself cannot carry the lock:
// the atomic writer replaces it by a rename, so its inode changes.
//
// Linux: flock() on the lock file. Such a lock belongs to the open file, so
// two windows of one process exclude each other as two processes do, and
// the system drops it when its holder dies (even by kill -9). Windows:
// LockFileEx on the same file. No Qt here.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace fw {

class CFileLock {
public:
    enum class Outcome {
        Locked,
        Busy,    // another holder kept it for the whole wait
        Failed,  // the lock file could not be opened (SystemError)
    };

    CFileLock() = default;
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // Takes the lock on lockPath (created when missing, never removed),
    // waiting up to `wait` while another holder has it.
    Outcome Lock(const std::string& lockPath,
                 std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    void Unlock();
    bool Held() const { return handle_ != kNone; }
    int SystemError() const { return error_; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
    int error_ = 0;
};

}  // namespace fw
