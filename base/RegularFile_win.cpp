// Windows has no FIFO on a plain path, but a device name ("COM1", "NUL")
// opens as a file: only a disk file is read.
#include "base/RegularFile.h"

#include "base/WinText.h"

#include <fcntl.h>
#include <io.h>

namespace fw {
namespace {

using Outcome = RegularFileOpen::Outcome;

RegularFileOpen Refused(Outcome outcome, int error = 0, uint64_t size = 0) {
    RegularFileOpen result;
    result.outcome = outcome;
    result.systemError = error;
    result.size = size;
    return result;
}

// A missing folder on the way counts as a missing file, not as a failure.
bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

RegularFileOpen OpenRegularFile(const std::string& path, uint64_t maxSize) {
    // Others may read and write the file while it is open here, but not delete or rename it.
    const HANDLE handle =
        ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return Refused(IsMissing(error) ? Outcome::Missing : Outcome::Failed,
                       static_cast<int>(error));
    }
    RegularFileOpen result;
    LARGE_INTEGER size{};
    // Kind and size come from the open handle, so they describe the very file that is read later.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        result = Refused(Outcome::NotRegular);
    } else if (!::GetFileSizeEx(handle, &size)) {
        result = Refused(Outcome::Failed, static_cast<int>(::GetLastError()));
    } else if (uint64_t(size.QuadPart) > maxSize) {
        result = Refused(Outcome::TooLarge, 0, uint64_t(size.QuadPart));
    } else {
        // Ownership moves up in steps: the descriptor takes the handle, then the stream takes the
        // descriptor, so FileCloser's fclose releases all three.
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
        std::FILE* file = fd < 0 ? nullptr : ::_fdopen(fd, "rb");
        if (file) {
            result.outcome = Outcome::Opened;
            result.size = uint64_t(size.QuadPart);
            result.file.reset(file);
            return result;
        }
        if (fd >= 0) {
            ::_close(fd);  // closes the handle too
            // Returns here, since CloseHandle below would close the handle a second time. The C
            // runtime reports through errno, so a fixed Windows code is given.
            return Refused(Outcome::Failed, ERROR_NOT_ENOUGH_MEMORY);
        }
        // No descriptor took the handle, so it is closed below.
        result = Refused(Outcome::Failed, ERROR_INVALID_HANDLE);
    }
    ::CloseHandle(handle);
    return result;
}

}  // namespace fw
