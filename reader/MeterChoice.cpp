/*
 * Picks meters by walking the node base once, then groups them into lanes and words their summary
 * columns. Names are decoded to UTF-8 before they are compared with the options. Lanes hold
 * pointers into the chosen meters, so that vector must outlive them and must not grow or be
 * reordered.
 */
#include "reader/MeterChoice.h"

#include "base/Cp1251.h"
#include "reader/Options.h"

#include <algorithm>

namespace reader {
namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void AddOnce(std::vector<std::string>& names, const std::string& name) {
    if (!Listed(names, name)) names.push_back(name);
}

}  // namespace

MeterChoice ChooseMeters(const CNodeList& list, const Options& options) {
    MeterChoice choice;
    // Names met during the walk; a requested name absent from them is reported as unknown. Devices
    // are noted only inside chosen nodes, so a device that exists under another node counts as
    // unknown.
    std::vector<std::string> nodesSeen, devicesSeen;
    for (int n = 0; n < list.GetNodeCount(); ++n) {
        const CNodeRecord* node = list.GetNodeAt(n);
        const std::string nodeName = fw::DecodeCp1251(node->Name());
        // Compared by name, not by place: if two nodes share a name, both are read.
        if (!options.all && !Listed(options.nodes, nodeName)) continue;
        AddOnce(nodesSeen, nodeName);
        for (int d = 0; d < node->GetDeviceCount(); ++d) {
            const CDeviceRecord device = node->GetDevice(d);
            const std::string deviceName = fw::DecodeCp1251(device.Name());
            if (!options.devices.empty() && !Listed(options.devices, deviceName)) continue;
            AddOnce(devicesSeen, deviceName);
            Meter meter;
            // Counts chosen meters only, while the two indexes below count places in the whole
            // base. Choosing just the third node with two devices gives numbers 1 and 2, both with
            // nodeIndex 3.
            meter.number = static_cast<int>(choice.meters.size()) + 1;
            meter.nodeIndex = n + 1;
            meter.deviceIndex = d + 1;
            meter.node.DataFromBytes(node->DataToBytes().data());
            meter.device = device;
            meter.nodeName = nodeName;
            meter.deviceName = deviceName;
            meter.ip = nodebase::IsIpType(node->ConnectionType());
            choice.meters.push_back(std::move(meter));
        }
    }
    for (const std::string& name : options.nodes)
        if (!Listed(nodesSeen, name)) AddOnce(choice.unknownNodes, name);
    for (const std::string& name : options.devices)
        if (!Listed(devicesSeen, name)) AddOnce(choice.unknownDevices, name);
    return choice;
}

// Serial A, IP B, serial C, IP D become the lanes {A, C}, {B}, {D}. With no serial meters no empty
// lane is added.
std::vector<Lane> PlanLanes(const std::vector<Meter>& meters) {
    std::vector<Lane> lanes;
    Lane serial;
    for (const Meter& meter : meters) {
        if (meter.ip)
            lanes.push_back({&meter});
        else
            serial.push_back(&meter);
    }
    // The serial lane is the longest: it starts first.
    if (!serial.empty()) lanes.insert(lanes.begin(), std::move(serial));
    return lanes;
}

std::string LineText(const Meter& meter, int commPort) {
    const std::string type = meter.node.ConnectionType();
    std::string text = fw::DecodeCp1251(type);
    if (meter.ip) return text + " " + meter.device.IpAddress() + ":" + meter.device.IpPort();
    text += " COM" + std::to_string(commPort);
    // The undecoded type is compared here; text already holds the UTF-8 form.
    if (type == nodebase::kTypeModem) text += " " + fw::DecodeCp1251(meter.node.Phone());
    return text;
}

std::string AddressText(const Meter& meter) { return fw::DecodeCp1251(meter.device.NetNumber()); }

}  // namespace reader
