#include "base/ProgramPath.h"

#include "base/WinText.h"

namespace fw {

std::string SystemExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return Utf8(path);
        }
        path.resize(path.size() * 2);  // a long path (\\?\ form): try a larger buffer
    }
}

}  // namespace fw
