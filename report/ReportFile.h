// The report's file: its name rule and the text of a system error. No window
// here; the file is written by fw::WriteFileAtomically and the messages are
// shown by SaveReport.cpp.
#pragma once

#include <string>
#include <string_view>

namespace report {

// The chosen path with every ".txt" taken out of its file name (the part
// after the last separator) and one ".txt" appended, so that the name ends
// in exactly one ".txt" (case-sensitive: "A.TXT" becomes "A.TXT.txt").
// The folder part is never changed.
std::string ReportFileName(std::string_view chosenPath);

// The operating system's own text for an error number.
std::string SystemErrorText(int error);

}  // namespace report
