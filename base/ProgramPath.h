// The running executable's own path (UTF-8), for the program folder. No Qt.
#pragma once

#include <string>

namespace fw {

// Empty when the system cannot tell.
std::string SystemExecutablePath();

}  // namespace fw
