// Which meters of the node base a run reads, and how they share lines: each
// meter on an IP line may run beside the others; every other line (direct or
// modem) goes through the one serial port of the channel settings, so those
// meters form one lane, in node base order, which keeps the devices of one
// modem node together on one call.
#pragma once

#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeList.h"
#include "nodebase/NodeRecord.h"

#include <string>
#include <vector>

namespace reader {

struct Options;

struct Meter {
    int number = 0;       // 1-based, in node base order
    int nodeIndex = 0;    // 1-based place of its node in the base
    int deviceIndex = 0;  // 1-based place of the device in its node
    CNodeRecord node;     // data part only
    CDeviceRecord device;
    std::string nodeName;  // UTF-8
    std::string deviceName;
    bool ip = false;  // an IP line of its own

    std::string Label() const { return nodeName + " / " + deviceName; }
};

struct MeterChoice {
    std::vector<Meter> meters;
    std::vector<std::string> unknownNodes;    // --node names no node has
    std::vector<std::string> unknownDevices;  // --device names no chosen node has
};

// The meters of the chosen nodes (all with --all) that pass the device filter.
MeterChoice ChooseMeters(const CNodeList& list, const Options& options);

// The meters that run one after another on one engine.
using Lane = std::vector<const Meter*>;
// One lane for all the meters not on IP lines (when there are any), then one
// per IP meter.
std::vector<Lane> PlanLanes(const std::vector<Meter>& meters);

// The summary's line and address columns: the connection type with where it
// goes ("IP network(TCP) 127.0.0.1:5000", "модем COM3 5551234", "прямое COM3")
// and the meter's network number.
std::string LineText(const Meter& meter, int commPort);
std::string AddressText(const Meter& meter);

}  // namespace reader
