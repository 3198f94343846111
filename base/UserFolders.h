// The platform's folders for the user's settings and data, and whether a
// folder takes new files. Linux: the XDG rules ($XDG_CONFIG_HOME, else
// ~/.config; $XDG_DATA_HOME, else ~/.local/share); Windows: %APPDATA% and
// %LOCALAPPDATA%. Empty when the system names no such folder. No Qt.
#pragma once

#include <string>

namespace fw {

// Where a program's private-profile INI file lives.
std::string SettingsFolder();
// The program's own folder below SettingsFolder() ("talvik", "TALVIK" on Windows).
std::string ProgramSettingsFolder();
// The program's own folder for data it keeps per user ("talvik" below the
// data folder, "TALVIK" below %LOCALAPPDATA% on Windows).
std::string ProgramDataFolder();
// 0 when the current user may create files in the folder, else the
// system's error code (errno here, GetLastError() on Windows).
int FolderWriteError(const std::string& folder);

}  // namespace fw
