// Opening a data file (node base, settings) for reading: only a regular file
// of a believable size is opened. A FIFO would block the program at open and
// a device such as /dev/urandom never ends, so neither is read; the size
// limit holds because a regular file's size is known before reading.
// No Qt here, so code below the windows can use it.
#pragma once

#include "base/FileOperations.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace fw {

// Larger than any file the program writes by far.
inline constexpr uint64_t kMaxDataFileSize = uint64_t(256) << 20;
// The same for a settings file (talvik.INI, Transport.ini): a real one holds
// a few hundred bytes; one far larger is not a settings file.
inline constexpr uint64_t kMaxSettingsFileSize = uint64_t(1) << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct RegularFileOpen {
    enum class Outcome {
        Opened,
        Missing,     // no such file
        Failed,      // the system refused (systemError)
        NotRegular,  // a folder, FIFO, device or socket: left alone
        TooLarge,    // more than kMaxDataFileSize bytes: not read
    };
    Outcome outcome = Outcome::Failed;
    int systemError = 0;
    uint64_t size = 0;  // of the opened (or too large) file
    FilePtr file;       // set when Opened
};

// Opens `path` for binary reading; a symbolic link is followed and its target
// must be a regular file.
RegularFileOpen OpenRegularFile(const std::string& path, uint64_t maxSize = kMaxDataFileSize);

// True when `path` is a regular file whose whole content is exactly `bytes`.
// The sizes are compared first and the content stops at its first
// difference, so a changed file costs little more than its size. Any error
// gives false.
bool FileHoldsBytes(const std::string& path, std::string_view bytes);
// The same with the content given piece by piece, `size` bytes in all.
bool FileHoldsBytes(const std::string& path, uint64_t size, const ByteSource& content);

}  // namespace fw
