/*
 * Serialises output from several threads onto one stream and keeps the progress line at the bottom
 * of a terminal. The text of that line is remembered, so a permanent line can erase it, print
 * itself and draw it again. Off a terminal nothing is remembered and each text simply ends with a
 * newline.
 */
#include "reader/Console.h"

namespace reader {
namespace {

constexpr const char* kEraseLine = "\r\033[K";

}  // namespace

Console::Console(std::FILE* stream, bool terminal, bool quiet)
    : stream_(stream), terminal_(terminal), quiet_(quiet) {}

// The caller must already hold the lock.
void Console::ClearStatus() {
    if (terminal_ && !status_.empty()) std::fputs(kEraseLine, stream_);
}

void Console::Line(const std::string& text) {
    std::lock_guard lock(lock_);
    ClearStatus();
    std::fputs(text.c_str(), stream_);
    std::fputc('\n', stream_);
    if (terminal_ && !status_.empty()) std::fputs(status_.c_str(), stream_);
    std::fflush(stream_);
}

void Console::Progress(const std::string& text, bool failed) {
    if (failed) {
        // Line takes the lock itself, so this call has to come before the lock below; the mutex is
        // not recursive.
        Line(text);
        return;
    }
    if (quiet_) return;
    std::lock_guard lock(lock_);
    if (terminal_) {
        std::fputs(kEraseLine, stream_);
        std::fputs(text.c_str(), stream_);
        status_ = text;
    } else {
        std::fputs(text.c_str(), stream_);
        std::fputc('\n', stream_);
    }
    std::fflush(stream_);
}

void Console::Finish() {
    std::lock_guard lock(lock_);
    if (terminal_ && !status_.empty()) std::fputc('\n', stream_);
    status_.clear();
    std::fflush(stream_);
}

}  // namespace reader
