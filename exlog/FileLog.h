// The crash-safe file log: each row appended to the file as one CSV line and
// handed to the system at once, so every completed row survives the
// process. A new or empty file gets the header line first.
//
// As log daemons and logrotate expect of a program's log:
//  - only a regular file is opened, and never so that the exchange could
//    block (a FIFO is refused at once);
//  - a file moved or deleted under the program (rotated by someone else) is
//    noticed within a second and a new one is opened at the path;
//  - a row is written whole or not at all (a full disk leaves no half row);
//  - the file rotates by itself at a size limit: "<path>.1" is the newest old
//    file, up to "<path>.<keep>"; keep 0 keeps none.
// A file that cannot be opened or written is told once (the first failure
// after SetPath); writing is tried again a second later. Thread-safe.
#pragma once

#include "exlog/LogCsv.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace exlog {

struct FileLogLimits {
    static constexpr uint64_t kDefaultMaxBytes = uint64_t(64) << 20;
    static constexpr int kDefaultKeep = 3;
    uint64_t maxBytes = kDefaultMaxBytes;  // 0: no limit
    int keep = kDefaultKeep;               // old files kept beside the log
    // How often the path is checked for a moved or deleted file, and how
    // long a failed file rests before the next try.
    std::chrono::milliseconds checkPeriod{1000};
};

class FileLog {
public:
    // header: the first line of a new or empty file, with its line end.
    explicit FileLog(std::string header = LogCsvHeaderLine()) : header_(std::move(header)) {}
    ~FileLog();
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    // The file to append to; empty: no file log. The file opens with the
    // first line written.
    void SetPath(const std::string& path);
    std::string Path() const;
    void SetLimits(const FileLogLimits& limits);
    // A path is set.
    bool Enabled() const;
    // Appends the line (with its line end). Returns the failure text the
    // first time the file cannot be opened or written, else empty.
    std::string Append(const std::string& line);

private:
    using Clock = std::chrono::steady_clock;

    // 0, or the error; notRegular set for a path that is no regular file.
    int Open(bool& notRegular);
    bool MovedAway() const;
    void Rotate();
    std::string Fail(const char* what, int error, bool notRegular = false);
    void CloseFile();

    const std::string header_;
    mutable std::mutex mutex_;
    std::string path_;
    FileLogLimits limits_;
    int fd_ = -1;
    uint64_t device_ = 0, inode_ = 0;  // of the open file
    uint64_t size_ = 0;
    Clock::time_point nextCheck_{};
    bool failed_ = false;  // resting after a failure until retryAt_
    Clock::time_point retryAt_{};
    bool told_ = false;
};

}  // namespace exlog
