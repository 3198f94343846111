// Standard error shared by every job: permanent lines (failures, message
// boxes) and the progress lines. On a terminal the progress is one line
// rewritten in place; elsewhere each meter gets a line of its own. Every
// text is printed through Printable. All functions are thread-safe.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace reader {

// The text as it may go to a terminal: control characters (C0, DEL and the
// C1 range, which terminals obey as commands) shown escaped, "\n", "\e",
// "\x01", "\u009b"; everything else, Cyrillic letters too, as it is.
std::string Printable(const std::string& text);

class Console {
public:
    // terminal: standard error is a terminal; quiet: print failures only.
    Console(std::FILE* stream, bool terminal, bool quiet);

    // A line that stays (a failure, a message box, a warning).
    void Line(const std::string& text);
    // The progress of one meter: kept when it failed, else shown as the
    // progress line (or not at all when quiet).
    void Progress(const std::string& text, bool failed);
    // Ends the progress line on a terminal, so the shell prompt starts afresh.
    void Finish();

private:
    void ClearStatus();

    std::FILE* stream_;
    bool terminal_;
    bool quiet_;
    std::mutex lock_;
    std::string status_;  // the progress line now on the terminal
};

}  // namespace reader
