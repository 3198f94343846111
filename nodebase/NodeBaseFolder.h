// Where NodeBase.dat lives, the one rule for the configurator and
// talvik-read. A program folder the user may write (a build folder, an
// unpacked copy) holds it as it always has. An installed program's folder
// (/usr/lib/talvik, owned by root) cannot, so the file then lives in
// $XDG_DATA_HOME/talvik (default ~/.local/share/talvik); a base shipped in
// the program folder is copied there once, when none is there yet, and is
// never moved or overwritten. No Qt.
#pragma once

#include <functional>
#include <string>

namespace nodebase {

// Whether the current user may create files in the folder.
bool FolderIsWritable(const std::string& folder);

using FolderCheck = std::function<bool(const std::string& folder)>;

// $XDG_DATA_HOME/talvik, else ~/.local/share/talvik (%LOCALAPPDATA%\TALVIK on
// Windows); empty when no home folder is known.
std::string UserDataFolder();

// The folder of NodeBase.dat for a program in programDir, by the rule above
// (the program folder also when no home folder is known).
std::string NodeBaseFolderFor(const std::string& programDir, const FolderCheck& writable);

// The first-start copy of the program folder's NodeBase.dat into `folder`,
// through the durable writer: the copy appears whole or not at all, and
// never over a file that is there. False when nothing was copied (no
// shipped base, one there already, or a failure: the node base reports its
// own load failures with the path).
bool CopyShippedNodeBase(const std::string& programDir, const std::string& folder);

}  // namespace nodebase
