// Where the program keeps NodeBase.dat: the rule of nodebase/NodeBaseFolder.h
// (shared with talvik-read), with the first-start copy of a shipped base.
#pragma once

#include "nodebase/NodeBaseFolder.h"

#include <string>

namespace app {

using nodebase::FolderCheck;
using nodebase::FolderIsWritable;
using nodebase::UserDataFolder;

// The folder of NodeBase.dat for a program in programDir, doing the
// first-start copy when the user's folder is chosen. Failures to create the
// folder or to copy are not reported here: the node base reports its own
// load and save failures with the path.
std::string NodeBaseFolder(const std::string& programDir, const FolderCheck& writable);

}  // namespace app
