/*
 * Looks the folders up anew on each call, caching nothing.
 */
#include "base/UserFolders.h"

#include "base/XdgFolders.h"

#include <cerrno>

#include <unistd.h>

namespace fw {

std::string SettingsFolder() { return XdgConfigHome(); }

std::string ProgramSettingsFolder() {
    const std::string folder = XdgConfigHome();
    // Appending to an empty folder would give "/talvik", at the root.
    return folder.empty() ? folder : folder + "/talvik";
}

std::string ProgramDataFolder() {
    const std::string folder = XdgDataHome();
    return folder.empty() ? folder : folder + "/talvik";
}

int FolderWriteError(const std::string& folder) {
    // A new file needs search permission (X_OK) besides write.
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace fw
