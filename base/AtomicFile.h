// Replacing a file's whole content so that it is either all new or all old,
// and stays so across a power cut. Every file the program saves (settings,
// NodeBase.dat, the report) goes through here. No Qt.
#pragma once

#include "base/FileOperations.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct AtomicWriteResult {
    enum class Outcome {
        Written,
        OpenFailed,   // the file could not be created or opened for writing
        WriteFailed,  // writing, flushing or replacing failed (e.g. a full disk)
    };
    Outcome outcome = Outcome::Written;
    int systemError = 0;  // the system's error code of the failure (errno; GetLastError())
    FileStep failedStep = FileStep::None;
    bool Ok() const { return outcome == Outcome::Written; }
};

// Writes bytes as the file's whole content: a temporary file beside it is
// written, flushed to the disk (fsync), renamed over the file, and then the
// folder is flushed so the new name survives a power cut too. A failure up
// to the rename leaves the old file untouched and removes the temporary
// file; a failed flush of the folder is reported although the new content
// is then already in place. A file that exists but may not be written
// (read-only, a folder) is refused like on opening; a missing folder is not
// created. An existing file's permission bits are kept (a new one gets the
// usual rights for new files); a symbolic link is followed, so its target
// is replaced, not the link.
AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes,
                                      IFileOperations& operations = SystemFileOperations());
// The same with the content given piece by piece (one Write each), for
// content too large to be built whole first.
AtomicWriteResult WriteFileAtomically(const std::string& path, const ByteSource& content,
                                      IFileOperations& operations = SystemFileOperations());

// The same durable way, but never over an existing file: the bytes take the
// first name of candidate(1), candidate(2), ... up to maxCandidates that is
// free at the moment of the rename (so two writers never take one name).
// The name taken goes to `written`. All names must lie in one folder. When
// every name is taken the result is OpenFailed with the system's "exists".
AtomicWriteResult WriteNewFileAtomically(const std::function<std::string(int)>& candidate,
                                         int maxCandidates, std::string_view bytes,
                                         std::string& written,
                                         IFileOperations& operations = SystemFileOperations());

// The temporary files the writer leaves beside `path` when it is killed
// mid-write (".<name>.<digits>.tmp"), and only those. Removing them is safe
// only while no writer of the file can be running: the caller holds the
// file's lock.
std::vector<std::string> StaleTemporaries(const std::string& path);
// Removes them; the paths removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& path);

}  // namespace fw
