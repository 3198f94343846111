#include "transport/PortMap.h"

namespace wire {

// The device namespace form works for every port number (COM10 and above
// cannot be opened by the bare name).
std::string DefaultPortPath(int comNumber) { return "\\\\.\\COM" + std::to_string(comNumber); }

}  // namespace wire
