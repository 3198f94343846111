// Appending to a file that others read as lines (a log, a history): the
// bytes go in whole or not at all, so a full disk never leaves half a line.
// No Qt here.
#pragma once

#include <string_view>

namespace fw {

// Appends bytes at the end of the open descriptor's file. When writing
// fails part of the way, the file is cut back to its size before, and the
// error is returned; 0 when everything was written.
int AppendWhole(int fd, std::string_view bytes);

}  // namespace fw
