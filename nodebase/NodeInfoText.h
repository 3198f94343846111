// The information text under the node base tree (UTF-8, lines ended by
// CR LF): what a node or a device holds.
#pragma once

#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeRecord.h"

#include <string>

namespace nodebase {

// Name, connection type, the phone for a modem node, note (no line end after it).
std::string NodeInfoText(const CNodeRecord& node);
// Name, network address, for IP nodes the IP address and port, note; every
// line ended.
std::string DeviceInfoText(const CNodeRecord& node, const CDeviceRecord& device);

}  // namespace nodebase
