// Replacing a file's whole content so that it is either all new or all old.
// No Qt here, so code below the windows can use it.
#pragma once

#include <string>
#include <string_view>

namespace fw {

struct AtomicWriteResult {
    enum class Outcome {
        Written,
        OpenFailed,    // the file could not be created or opened for writing
        WriteFailed,   // writing or replacing failed (e.g. a full disk)
    };
    Outcome outcome = Outcome::Written;
    int systemError = 0;   // the system's error code of the failure (errno here)
    bool Ok() const { return outcome == Outcome::Written; }
};

// Writes bytes as the file's whole content. The bytes go to a temporary file
// in the same folder, which is flushed to the disk and then replaces the
// file, so a failure never leaves a half-written file where a good one was,
// and the temporary file is removed on any failure. A file that exists but
// may not be written (read-only, a folder) is refused like on opening; a
// missing folder is not created. An existing file's permission bits are
// kept (a new one gets the usual rights for new files); a symbolic link is
// followed, so its target is replaced, not the link.
AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace fw
