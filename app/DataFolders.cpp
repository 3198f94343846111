/*
 * Picks the folder for the node base: the program folder when the given check accepts it,
 * otherwise the user's data folder, which is created and filled on the way.
 */
#include "app/DataFolders.h"

#include "base/XdgFolders.h"
#include "nodebase/NodeBaseFile.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace app {

bool FolderIsWritable(const std::string& folder) {
    // Creating a file in a folder takes search permission as well as write permission, hence both
    // bits.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string UserDataFolder() {
    const std::string data = fw::XdgDataHome();
    return data.empty() ? std::string() : data + "/talvik";
}

std::string NodeBaseFolder(const std::string& programDir, const FolderCheck& writable) {
    if (writable(programDir)) return programDir;
    const std::string folder = UserDataFolder();
    if (folder.empty()) return programDir;
    // With an error_code these calls report failure through ec instead of throwing.
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path shipped = nodebase::NodeBaseFilePath(programDir);
    const fs::path own = nodebase::NodeBaseFilePath(folder);
    if (!ec && fs::is_regular_file(shipped, ec) && !fs::exists(own, ec))
        fs::copy_file(shipped, own, fs::copy_options::skip_existing, ec);
    return folder;
}

}  // namespace app
