/*
 * Fills a node record and a device record in memory and passes their bytes to
 * CExchange::ApplyChosenDevice, with NeedConnect set first. The TCP and UDP variants share one
 * helper and differ only in the connection type, while the modem variant gives a phone number
 * instead of an IP address and port. PrepareEmulatedTcpRun comes before choosing a TCP meter,
 * because the emulator's port is known only once it has started.
 */
#include "tests/support/ChosenMeter.h"

#include "base/Profile.h"
#include "exchange/CExchange.h"
#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeRecord.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"

#include <string>

namespace testsupport {

namespace {

void ChooseEmulatedIpMeter(CExchange& engine, uint16_t port, std::string_view type) {
    CNodeRecord node;
    node.SetName("Котельная");
    node.SetConnectionType(type);
    CDeviceRecord device;
    device.SetName("Расходомер");
    device.SetNetNumber("1");
    device.SetIpAddress("127.0.0.1");
    device.SetIpPort(std::to_string(port));
    engine.NeedConnect = true;
    engine.ApplyChosenDevice(node.DataToBytes().data(), device.ToBytes().data());
}

}  // namespace

void ChooseEmulatedTcpMeter(CExchange& engine, uint16_t port) {
    ChooseEmulatedIpMeter(engine, port, nodebase::kTypeTcp);
}

void ChooseEmulatedUdpMeter(CExchange& engine, uint16_t port) {
    ChooseEmulatedIpMeter(engine, port, nodebase::kTypeUdp);
}

void ChooseModemMeter(CExchange& engine) {
    CNodeRecord node;
    node.SetName("Узел");
    node.SetConnectionType(nodebase::kTypeModem);
    node.SetPhone("123");
    CDeviceRecord device;
    device.SetNetNumber("1");
    engine.NeedConnect = true;
    engine.ApplyChosenDevice(node.DataToBytes().data(), device.ToBytes().data());
}

bool PrepareEmulatedTcpRun(const TempFolder& folder, EmulatorProcess& emu, bool frozen,
                           std::string* error) {
    return PrepareEmulatedTcpRun(folder, emu, EmulatorOptions().Frozen(frozen), error);
}

bool PrepareEmulatedTcpRun(const TempFolder& folder, EmulatorProcess& emu, EmulatorOptions options,
                           std::string* error) {
    // On POSIX this throws if the folder already holds an entry of that name, so a folder serves
    // one run.
    EmulatorProcess::LinkTransportInto(folder.Path().string());
    fw::SetProfilePath(folder / "talvik.INI");
    // Written after SetProfilePath, so that the value lands in this folder's settings.
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 0);
    options.line = EmulatorLine::Tcp;
    return emu.Start(options, error);
}

}  // namespace testsupport
