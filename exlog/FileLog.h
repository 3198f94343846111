// The crash-safe file log: each row appended to the file as one CSV line and
// flushed to the system at once, so every completed row survives the
// process. A new or empty file gets the header line first. A file that cannot
// be opened (or written) ends the logging to it; the reason is given once.
// Thread-safe.
#pragma once

#include "exlog/LogCsv.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace exlog {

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
    // A path is set and writing to it has not failed.
    bool Enabled() const { return enabled_; }
    // Appends the line (with its line end). Returns the failure text the
    // first time the file cannot be opened or written, else empty.
    std::string Append(const std::string& line);

private:
    std::string Fail(const std::string& what);
    void CloseFile();

    const std::string header_;
    mutable std::mutex mutex_;
    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::atomic<bool> enabled_{false};
};

}  // namespace exlog
