// The report's file: its name rule and its writing. No window here; the
// messages are shown by SaveReport.cpp.
#pragma once

#include <string>
#include <string_view>

namespace report {

// The chosen path with every ".txt" taken out of its file name (the part
// after the last separator) and one ".txt" appended, so that the name ends
// in exactly one ".txt" (case-sensitive: "A.TXT" becomes "A.TXT.txt").
// The folder part is never changed.
std::string ReportFileName(std::string_view chosenPath);

// The name the save dialog proposes: "<node> - <meter> - YYYY-MM-DD.txt"
// (UTF-8), without the parts not chosen ("КРОНТ - YYYY-MM-DD.txt" with
// neither). Separators and control characters in the names become "_", a
// name of dots only becomes "_", blanks around a name go.
std::string ProposedReportName(std::string_view nodeName, std::string_view deviceName, int year,
                               int month, int day);

// Writes text (UTF-8) as Windows-1251 bytes, replacing the file's whole
// content through the durable atomic writer (fw::WriteFileAtomically). 0,
// or the error number: EILSEQ for a text the code page cannot hold (nothing
// is written then), else the system's.
int WriteReportFile(const std::string& path, std::string_view text);

}  // namespace report
