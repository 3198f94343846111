#include "tests/support/ChosenMeter.h"

#include "exchange/CExchange.h"
#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeRecord.h"

#include <string>

namespace testsupport {

void ChooseEmulatedTcpMeter(CExchange& engine, uint16_t port) {
    CNodeRecord node;
    node.SetName("Котельная");
    node.SetConnectionType(nodebase::kTypeTcp);
    CDeviceRecord device;
    device.SetName("Расходомер");
    device.SetNetNumber("1");
    device.SetIpAddress("127.0.0.1");
    device.SetIpPort(std::to_string(port));
    engine.NeedConnect = true;
    engine.ApplyChosenDevice(node.DataToBytes().data(), device.ToBytes().data());
}

}  // namespace testsupport
