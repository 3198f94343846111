#include "nodebase/NetNumberUpdate.h"

#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeList.h"

namespace nodebase {

NetNumberUpdate UpdateDeviceNetNumber(const std::string& path, const CNodeRecord::DataBytes& node,
                                      const CDeviceRecord::Bytes& device, int netNumber) {
    NetNumberUpdate update;
    update.result = UpdateNodeBaseFile(path, [&](CNodeList& list) {
        for (int n = 0; n < list.GetNodeCount(); ++n) {
            CNodeRecord* record = list.GetNodeAt(n);
            if (record->DataToBytes() != node) continue;
            for (int d = 0; d < record->GetDeviceCount(); ++d) {
                CDeviceRecord meter = record->GetDevice(d);
                if (meter.ToBytes() != device) continue;
                meter.SetNetNumber(std::to_string(netNumber));
                record->SetDevice(d, meter);
                update.found = true;
                return true;
            }
        }
        return false;
    });
    return update;
}

}  // namespace nodebase
