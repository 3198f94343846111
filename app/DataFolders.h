// Where the program keeps NodeBase.dat. A program folder the user may write
// (a build folder, an unpacked copy) holds it as it always has. An installed
// program's folder (/usr/lib/talvik, owned by root) cannot, so the file then
// lives in $XDG_DATA_HOME/talvik (default ~/.local/share/talvik); a base
// shipped in the program folder is copied there once, when none is there
// yet, and is never moved or overwritten.
#pragma once

#include <functional>
#include <string>

namespace app {

// Whether the current user may create files in the folder.
bool FolderIsWritable(const std::string& folder);

using FolderCheck = std::function<bool(const std::string& folder)>;

// $XDG_DATA_HOME/talvik, else ~/.local/share/talvik; empty when no home
// folder is known.
std::string UserDataFolder();

// The folder of NodeBase.dat for a program in programDir, doing the
// first-start copy when the user's folder is chosen. Failures to create the
// folder or to copy are not reported here: the node base reports its own
// load and save failures with the path.
std::string NodeBaseFolder(const std::string& programDir, const FolderCheck& writable);

}  // namespace app
