#include "exlog/FileLog.h"

#include "base/SystemError.h"
#include "exlog/LogCsv.h"

#include <cerrno>

namespace exlog {

FileLog::~FileLog() { CloseFile(); }

void FileLog::CloseFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void FileLog::SetPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (path == path_) return;
    CloseFile();
    path_ = path;
    failed_ = false;
    enabled_ = !path.empty();
}

std::string FileLog::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::string FileLog::Fail(const std::string& what) {
    const std::string text = what + " " + path_ + ": " + fw::SystemErrorText(errno);
    CloseFile();
    failed_ = true;
    enabled_ = false;
    return text;
}

std::string FileLog::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (path_.empty() || failed_) return {};
    if (!file_) {
        errno = 0;
        file_ = std::fopen(path_.c_str(), "ab");
        if (!file_) return Fail("Не удалось открыть файл журнала");
        std::fseek(file_, 0, SEEK_END);
        if (std::ftell(file_) == 0) {
            if (std::fwrite(header_.data(), 1, header_.size(), file_) != header_.size())
                return Fail("Не удалось записать файл журнала");
        }
    }
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
        return Fail("Не удалось записать файл журнала");
    return {};
}

}  // namespace exlog
