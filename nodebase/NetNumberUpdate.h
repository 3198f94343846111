// After the meter took a new network address: the same change in the node
// base, so that the next connection through it reaches the meter.
#pragma once

#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeBaseFileResult.h"
#include "nodebase/NodeRecord.h"

#include <string>

namespace nodebase {

// Reads the file at path, finds the device whose node data part and record
// are byte for byte node and device (the ones the meter was chosen by), sets
// its network number to netNumber and saves the file the normal atomic way,
// all under the file's lock (UpdateNodeBaseFile): what another window or
// program saved before stays.
// Nothing else in the file changes. found tells whether that device was
// there (nothing is written when it was not, nor when the file could not be
// read whole).
struct NetNumberUpdate {
    NodeBaseFileResult result;
    bool found = false;
};
NetNumberUpdate UpdateDeviceNetNumber(const std::string& path, const CNodeRecord::DataBytes& node,
                                      const CDeviceRecord::Bytes& device, int netNumber);

}  // namespace nodebase
