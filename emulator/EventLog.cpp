/*
 * Writes event lines to a file, to stderr, or to both; frames are first turned into hex text.
 */
#include "emulator/EventLog.h"

#include <chrono>

namespace emu {

EventLog::~EventLog() {
    if (file_) std::fclose(file_);
}

bool EventLog::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void EventLog::Line(const std::string& text) {
    if (file_) {
        std::fputs(text.c_str(), file_);
        std::fputc('\n', file_);
        // Flushed at each line, so another process can read the event while this one runs.
        std::fflush(file_);
    }
    if (verbose_) std::fprintf(stderr, "kront-emu: %s\n", text.c_str());
}

void EventLog::Frame(const char* tag, const uint8_t* data, size_t size) {
    // Skips the hex conversion when nothing would be written.
    if (file_ || verbose_) Line(std::string(tag) + " " + Hex(data, size));
}

std::string Hex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        if (i) text += ' ';
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

}  // namespace emu
