#include "comm/DemoNodeBase.h"

#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeList.h"

#include <filesystem>
#include <system_error>

namespace comm {

namespace {

// The records hold Windows-1251 bytes; this tool runs without the window
// layer's codec, so the few texts are spelled out.
constexpr const char* kTcpNodeName = "\xC4\xE5\xEC\xEE: TCP";        // "Демо: TCP"
constexpr const char* kUdpNodeName = "\xC4\xE5\xEC\xEE: UDP";        // "Демо: UDP"
constexpr const char* kTcpMeterName = "\xCA\xD0\xCE\xCD\xD2 (TCP)";  // "КРОНТ (TCP)"
constexpr const char* kUdpMeterName = "\xCA\xD0\xCE\xCD\xD2 (UDP)";  // "КРОНТ (UDP)"
// "Эмулятор счетчика на этом компьютере"
constexpr const char* kDemoNote =
    "\xDD\xEC\xF3\xEB\xFF\xF2\xEE\xF0 \xF1\xF7\xE5\xF2\xF7\xE8\xEA\xE0 \xED\xE0 "
    "\xFD\xF2\xEE\xEC \xEA\xEE\xEC\xEF\xFC\xFE\xF2\xE5\xF0\xE5";
constexpr const char* kEmulatorAddress = "127.0.0.1";
constexpr const char* kEmulatorNetNumber = "1";

void AddDemoNode(CNodeList& list, const char* name, std::string_view type, const char* meterName,
                 int port) {
    CNodeRecord* node = list.AddNode();
    node->SetName(name);
    node->SetConnectionType(type);
    node->SetNote(kDemoNote);
    CDeviceRecord meter;
    meter.SetName(meterName);
    meter.SetNetNumber(kEmulatorNetNumber);
    meter.SetIpAddress(kEmulatorAddress);
    meter.SetIpPort(std::to_string(port));
    node->AddDevice(meter);
}

}  // namespace

DemoBaseOutcome CreateDemoNodeBase(const std::string& programDir, int tcpPort, int udpPort,
                                   NodeBaseFileResult* result) {
    const std::string path = nodebase::NodeBaseFilePath(programDir);
    std::error_code error;
    // Anything at the path (or a path that cannot be looked at) is left alone.
    if (std::filesystem::symlink_status(path, error).type() !=
        std::filesystem::file_type::not_found)
        return DemoBaseOutcome::AlreadyThere;
    CNodeList list;
    AddDemoNode(list, kTcpNodeName, nodebase::kTypeTcp, kTcpMeterName, tcpPort);
    AddDemoNode(list, kUdpNodeName, nodebase::kTypeUdp, kUdpMeterName, udpPort);
    const NodeBaseFileResult written = nodebase::WriteNodeBaseFile(path, list);
    if (result) *result = written;
    return written.outcome == NodeBaseFileResult::Outcome::Saved ? DemoBaseOutcome::Created
                                                                 : DemoBaseOutcome::Failed;
}

}  // namespace comm
