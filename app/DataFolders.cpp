#include "app/DataFolders.h"

#include "base/FsPath.h"

#include <filesystem>
#include <system_error>

namespace app {

std::string NodeBaseFolder(const std::string& programDir, const FolderCheck& writable) {
    const std::string folder = nodebase::NodeBaseFolderFor(programDir, writable);
    if (folder == programDir) return folder;
    std::error_code ec;
    std::filesystem::create_directories(fw::FsPath(folder), ec);
    if (!ec) nodebase::CopyShippedNodeBase(programDir, folder);
    return folder;
}

}  // namespace app
