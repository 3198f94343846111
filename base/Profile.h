// Private-profile (INI) settings, with the semantics of the Windows profile
// functions the program was written against:
//  - section and key names compare case-insensitively (ASCII and Cyrillic);
//  - a missing file, section or key yields the caller's default;
//  - an integer is read from its leading blanks, an optional sign and the
//    decimal digits that follow ("12abc" gives 12, "abc" gives 0, an empty
//    value gives the default); it wraps like a 32-bit value on overflow;
//  - a string value has the blanks around it removed, and one pair of
//    matching quotes around the whole value is dropped;
//  - writing creates the file, the section (appended at the end) or the key
//    (after the section's last entry), replaces an existing value in place
//    and keeps every other line byte for byte;
//  - the file is Windows-1251 with CR LF line ends; texts are UTF-8 here;
//  - a write replaces the file atomically (WriteFileAtomically: its rights
//    are kept, a symbolic link is followed), so a failure leaves the old
//    file untouched.
//  - a value that is valid UTF-8 is read as UTF-8 (typed in a UTF-8
//    editor), any other as Windows-1251; a UTF-8 byte-order mark at the
//    start of the file is skipped (and kept when the file is written);
//  - only a regular file of at most kMaxSettingsFileSize bytes is read or
//    written.
// The write functions return false on failure. A file that is not a regular
// file or is too large, and a file that cannot be written, are told once per
// file (SetProfileProblemReport); a missing or unreadable file gives the
// defaults without a word. A value that Windows-1251 cannot hold is refused
// (false, file untouched) rather than written garbled.
//
// The file is the one set by SetProfilePath; the application object sets it
// to DefaultProfilePath(application name). All functions are thread-safe.
// No Qt here, so code below the windows can use it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fw {

// Where the problems with the settings file are told (in Russian, with the
// file's path and the system's reason); by default the standard error. The
// report may be called on any thread, never under the settings' lock.
using ProfileProblemFn = std::function<void(const std::string& text)>;
void SetProfileProblemReport(ProfileProblemFn report);

// <base name>.INI in $XDG_CONFIG_HOME, else in ~/.config (a relative or
// empty $XDG_CONFIG_HOME is ignored, as the XDG rules say); in %APPDATA% on
// Windows (fw::SettingsFolder).
std::string DefaultProfilePath(std::string_view appName);

// The file that the profile functions use from now on.
void SetProfilePath(std::string path);
std::string GetProfilePath();

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue);
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue);

// Integers are written as decimal text. The folder is created when missing.
bool WriteProfileInt(std::string_view section, std::string_view key, int value);
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);

// The same functions on an explicit file (used by the ones above).
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path);
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path);
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path);

// The integer rule alone: leading blanks, sign, digits.
int ParseProfileInt(std::string_view text);

}  // namespace fw
