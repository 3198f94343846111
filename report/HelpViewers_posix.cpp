#include "report/HelpViewer.h"

namespace report {

// A CHM viewer of the desktop's, else the desktop's open action for the file type.
std::vector<std::string> CHelpViewer::DefaultViewers() { return {"xchm", "xdg-open"}; }

}  // namespace report
