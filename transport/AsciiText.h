// ASCII text helpers of the line protocol code: modem result lines and the
// port map of Transport.ini are plain ASCII.
#pragma once

#include <string>

namespace wire {

// text without leading and trailing white space (CR and LF included).
std::string Trimmed(const std::string& text);

}  // namespace wire
