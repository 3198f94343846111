#include "transport/PortMap.h"

namespace wire {

std::string DefaultPortPath(int comNumber) { return "/dev/ttyS" + std::to_string(comNumber - 1); }

}  // namespace wire
