/*
 * Writes permanent lines and progress to one shared stream without letting them garble each other.
 * On a terminal the last progress text is kept in status_, so a permanent line can erase it, print
 * itself and draw it again underneath. Text is escaped before it is written, and one mutex covers
 * each group of writes together with status_.
 */
#include "reader/Console.h"

#include <cstdio>

namespace reader {
namespace {

constexpr const char* kEraseLine = "\r\033[K";

std::string Escaped(unsigned code, bool wide) {
    switch (code) {
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        case 0x1B:
            return "\\e";
        default:
            break;
    }
    char text[8];
    std::snprintf(text, sizeof text, wide ? "\\u%04x" : "\\x%02x", code);
    return text;
}

}  // namespace

std::string Printable(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the cast the bytes of Cyrillic letters could be
        // negative, pass the < 0x20 test and be escaped.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            shown += Escaped(byte, false);
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            shown += Escaped(static_cast<unsigned char>(text[++i]), true);  // U+0080 to U+009F
        } else {
            shown += text[i];
        }
    }
    return shown;
}

Console::Console(std::FILE* stream, bool terminal, bool quiet)
    : stream_(stream), terminal_(terminal), quiet_(quiet) {}

// Call with lock_ held. It leaves status_ alone, because Line still needs it for the redraw.
void Console::ClearStatus() {
    if (terminal_ && !status_.empty()) std::fputs(kEraseLine, stream_);
}

void Console::Line(const std::string& text) {
    std::lock_guard lock(lock_);
    ClearStatus();
    std::fputs(Printable(text).c_str(), stream_);
    std::fputc('\n', stream_);
    if (terminal_ && !status_.empty()) std::fputs(status_.c_str(), stream_);
    std::fflush(stream_);
}

void Console::Progress(const std::string& text, bool failed) {
    // Handled before the lock is taken, since Line locks the same non-recursive mutex, and before
    // the quiet test, so failures still print.
    if (failed) {
        Line(text);
        return;
    }
    if (quiet_) return;
    const std::string shown = Printable(text);
    std::lock_guard lock(lock_);
    if (terminal_) {
        std::fputs(kEraseLine, stream_);
        std::fputs(shown.c_str(), stream_);
        status_ = shown;
    } else {
        std::fputs(shown.c_str(), stream_);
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
