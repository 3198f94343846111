/*
 * Appends lines to one file, opening it on demand, replacing it when the path no longer leads to
 * it and rotating it by size. The public methods take mutex_, which is not recursive, and the
 * private helpers rely on it being held already. fd_ is -1 whenever no file is open, and Append
 * then calls Open; Fail and Rotate both leave that state behind.
 */
#include "exlog/FileLog.h"

#include "base/AppendFile.h"
#include "base/SystemError.h"
#include "exlog/LogCsv.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exlog {

FileLog::~FileLog() { CloseFile(); }

void FileLog::CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void FileLog::SetPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Setting the same path again keeps the open file, the rest after a failure and told_ as they
    // are.
    if (path == path_) return;
    CloseFile();
    path_ = path;
    failed_ = false;
    told_ = false;
}

std::string FileLog::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void FileLog::SetLimits(const FileLogLimits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
}

bool FileLog::Enabled() const {
    std::lock_guard lock(mutex_);
    return !path_.empty();
}

// Closes the file and starts the rest period on every failure, but returns a text only for the
// first one since the path was set. A later success does not clear told_.
std::string FileLog::Fail(const char* what, int error, bool notRegular) {
    CloseFile();
    failed_ = true;
    retryAt_ = Clock::now() + limits_.checkPeriod;
    if (told_) return {};
    told_ = true;
    if (notRegular)
        return "Файл журнала " + path_ +
               " не является обычным файлом: журнал обмена в него не пишется.";
    return std::string(what) + " " + path_ + ": " + fw::SystemErrorText(error ? error : EIO);
}

int FileLog::Open(bool& notRegular) {
    notRegular = false;
    // Looked at before opening: a FIFO would wait for a reader, a device
    // take whatever comes.
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        notRegular = true;
        return EINVAL;
    }
    // O_NONBLOCK keeps the open from waiting if a FIFO took the path after the stat above; the
    // fstat below then checks the file really opened.
    const int fd = ::open(path_.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return errno;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        notRegular = error == 0;
        return error ? error : EINVAL;
    }
    fd_ = fd;
    device_ = uint64_t(info.st_dev);
    inode_ = uint64_t(info.st_ino);
    size_ = uint64_t(info.st_size);
    nextCheck_ = Clock::now() + limits_.checkPeriod;
    // An existing file with content gets no second header.
    if (size_ == 0) {
        if (const int error = fw::AppendWhole(fd_, header_)) return error;
        size_ = header_.size();
    }
    return 0;
}

bool FileLog::MovedAway() const {
    struct stat info {};
    return ::stat(path_.c_str(), &info) != 0 || uint64_t(info.st_dev) != device_ ||
           uint64_t(info.st_ino) != inode_;
}

// Shifts the old files from the highest number down, so that no rename overwrites a file still to
// be moved. With keep 3, ".3" is deleted, ".2" becomes ".3", ".1" becomes ".2" and the log becomes
// ".1". A missing number just makes its rename fail, which is ignored. The caller must call Open
// afterwards.
void FileLog::Rotate() {
    CloseFile();
    const auto numbered = [this](int n) { return path_ + "." + std::to_string(n); };
    if (limits_.keep <= 0) {
        ::unlink(path_.c_str());
        return;
    }
    ::unlink(numbered(limits_.keep).c_str());
    for (int n = limits_.keep - 1; n >= 1; --n)
        ::rename(numbered(n).c_str(), numbered(n + 1).c_str());
    ::rename(path_.c_str(), numbered(1).c_str());
}

std::string FileLog::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (path_.empty()) return {};
    const Clock::time_point now = Clock::now();
    if (failed_) {
        // Lines arriving during the rest are dropped from the file, not queued.
        if (now < retryAt_) return {};
        failed_ = false;
    }
    // Checking once per period spares a stat for every line; lines written before the check still
    // go to the moved file.
    if (fd_ >= 0 && now >= nextCheck_) {
        nextCheck_ = now + limits_.checkPeriod;
        if (MovedAway()) CloseFile();
    }
    bool notRegular = false;
    if (fd_ < 0) {
        if (const int error = Open(notRegular))
            return Fail("Не удалось открыть файл журнала", error, notRegular);
    }
    // Rotates before the line that would cross the limit: at 950 bytes and a limit of 1000, a
    // 60-byte line starts a new file. A file with nothing but its header is not rotated, so a line
    // larger than the limit is still written.
    if (limits_.maxBytes > 0 && size_ + line.size() > limits_.maxBytes && size_ > header_.size()) {
        Rotate();
        if (const int error = Open(notRegular))
            return Fail("Не удалось открыть файл журнала", error, notRegular);
    }
    if (const int error = fw::AppendWhole(fd_, line))
        return Fail("Не удалось записать файл журнала", error);
    size_ += line.size();
    return {};
}

}  // namespace exlog
