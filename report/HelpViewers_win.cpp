#include "report/HelpViewer.h"

namespace report {

// Windows' own HTML Help viewer, the program the shell's "open" starts for a
// .chm file; started directly, its process is watched and ended like any.
std::vector<std::string> CHelpViewer::DefaultViewers() { return {"hh"}; }

}  // namespace report
