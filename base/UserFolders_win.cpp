#include "base/UserFolders.h"

#include "base/WinText.h"

#include <cstdlib>
#include <random>

namespace fw {
namespace {

// The variables Windows sets for every user session; read as UTF-16, so a
// user name in Cyrillic letters survives.
std::string FolderVariable(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    return value && *value ? Utf8(value) : std::string();
}

std::string Below(const std::string& folder, const char* name) {
    return folder.empty() ? folder : folder + "\\" + name;
}

}  // namespace

std::string SettingsFolder() { return FolderVariable(L"APPDATA"); }

std::string ProgramSettingsFolder() { return Below(FolderVariable(L"APPDATA"), "TALVIK"); }

std::string ProgramDataFolder() { return Below(FolderVariable(L"LOCALAPPDATA"), "TALVIK"); }

// Access rights on Windows are lists that only an attempt answers for sure
// (Program Files refuses a user without elevation): a probe file is created
// and removed again.
int FolderWriteError(const std::string& folder) {
    std::random_device seed;
    const std::wstring probe =
        Wide(folder) + L"\\.talvik-write-probe-" + std::to_wstring(seed() % 1000000u);
    const HANDLE file =
        ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
    ::CloseHandle(file);
    return 0;
}

}  // namespace fw
