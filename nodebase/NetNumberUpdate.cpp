/*
 * Finds one device in the stored node base by its raw bytes, changes its network number and writes
 * the base back. The returned result is that of the last file operation done.
 */
#include "nodebase/NetNumberUpdate.h"

#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeList.h"

namespace nodebase {

NetNumberUpdate UpdateDeviceNetNumber(const std::string& path, const CNodeRecord::DataBytes& node,
                                      const CDeviceRecord::Bytes& device, int netNumber) {
    NetNumberUpdate update;
    CNodeList list;
    update.result = ReadNodeBaseFile(path, list);
    // A damaged file is saved only by the node base window, which keeps a copy first.
    if (update.result.outcome != NodeBaseFileResult::Outcome::Loaded) return update;
    // The first match ends both loops, so an identical second device keeps its number.
    for (int n = 0; n < list.GetNodeCount() && !update.found; ++n) {
        CNodeRecord* record = list.GetNodeAt(n);
        if (record->DataToBytes() != node) continue;
        for (int d = 0; d < record->GetDeviceCount(); ++d) {
            CDeviceRecord meter = record->GetDevice(d);
            // The selected flag is compared too, so device must be the record as it was saved.
            if (meter.ToBytes() != device) continue;
            meter.SetNetNumber(std::to_string(netNumber));
            record->SetDevice(d, meter);
            update.found = true;
            break;
        }
    }
    if (update.found) update.result = WriteNodeBaseFile(path, list);
    return update;
}

}  // namespace nodebase
