/*
 * Chooses the folder that holds the node base and fills it from the program folder on first use.
 * The choice depends on a write check passed in by the caller, while the copy checks for an
 * existing file before it reads anything.
 */
#include "nodebase/NodeBaseFolder.h"

#include "base/AtomicFile.h"
#include "base/FsPath.h"
#include "base/RegularFile.h"
#include "base/UserFolders.h"
#include "nodebase/NodeBaseFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace nodebase {

bool FolderIsWritable(const std::string& folder) { return fw::FolderWriteError(folder) == 0; }

std::string UserDataFolder() { return fw::ProgramDataFolder(); }

std::string NodeBaseFolderFor(const std::string& programDir, const FolderCheck& writable) {
    if (writable(programDir)) return programDir;
    const std::string folder = UserDataFolder();
    return folder.empty() ? programDir : folder;
}

bool CopyShippedNodeBase(const std::string& programDir, const std::string& folder) {
    const std::string own = NodeBaseFilePath(folder);
    std::error_code ec;
    // exists follows links and is false for one whose target is gone; is_symlink catches that
    // case, so a dangling link also counts as a base already there.
    if (fs::exists(fw::FsPath(own), ec) || fs::is_symlink(fw::FsPath(own), ec)) return false;
    fw::RegularFileOpen shipped = fw::OpenRegularFile(NodeBaseFilePath(programDir));
    if (shipped.outcome != fw::RegularFileOpen::Outcome::Opened) return false;
    std::string bytes(static_cast<std::size_t>(shipped.size), '\0');
    if (std::fread(bytes.data(), 1, bytes.size(), shipped.file.get()) != bytes.size() ||
        std::fgetc(shipped.file.get()) != EOF)
        return false;  // read short, or changed while read: try again at the next start
    std::string written;
    // The callback gives the same name whatever its argument, so the copy cannot land under
    // another one.
    return fw::WriteNewFileAtomically([&own](int) { return own; }, 1, bytes, written).Ok();
}

}  // namespace nodebase
