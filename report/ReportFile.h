// The report's file: its name rule and the writer. No window here; the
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

struct WriteResult {
    enum class Outcome {
        Written,
        OpenFailed,    // the file could not be created or opened for writing
        WriteFailed,   // writing or replacing failed (e.g. a full disk)
    };
    Outcome outcome = Outcome::Written;
    int systemError = 0;   // errno of the failure
    bool Ok() const { return outcome == Outcome::Written; }
};

// Writes bytes as the file's whole content (no terminating zero, no
// byte-order mark). The bytes go to a temporary file in the same folder,
// which then replaces the file by rename, so a failure never leaves a
// half-written file where a good one was; a file that exists but may not be
// written (read-only, a folder) is refused like on opening. An existing
// file's permission bits are kept; a symbolic link is followed, so its
// target is replaced, not the link.
WriteResult WriteFileBytes(const std::string& path, std::string_view bytes);

// The operating system's own text for an error number.
std::string SystemErrorText(int error);

}  // namespace report
