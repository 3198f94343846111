/*
 * Builds labelled lines about a node or a device, decoding the stored Windows-1251 texts as it
 * joins them. The node's connection type decides which lines appear, so a device's text needs its
 * node as well.
 */
#include "nodebase/NodeInfoText.h"

#include "base/Cp1251.h"

namespace nodebase {
namespace {

constexpr const char* kLineEnd = "\r\n";

// Only the value is decoded; the label is already in the output encoding.
std::string Line(const char* label, const std::string& cp1251) {
    return label + fw::DecodeCp1251(cp1251) + kLineEnd;
}

}  // namespace

std::string NodeInfoText(const CNodeRecord& node) {
    std::string text = Line("Имя: ", node.Name()) + Line("Тип соединения: ", node.ConnectionType());
    // A phone left in a node of another type is not shown.
    if (node.ConnectionType() == kTypeModem) text += Line("Телефон: ", node.Phone());
    return text + "Комментарий: " + fw::DecodeCp1251(node.Note());
}

std::string DeviceInfoText(const CNodeRecord& node, const CDeviceRecord& device) {
    std::string text = Line("Имя: ", device.Name()) + Line("Сетевой адрес: ", device.NetNumber());
    const std::string type = node.ConnectionType();
    if (IsIpType(type)) {
        text += Line("IP адрес: ", device.IpAddress());
        // Reached for the two IP types only, so whatever is not UDP here is TCP.
        text += Line(type == kTypeUdp ? "UDP порт: " : "IP порт: ", device.IpPort());
    }
    return text + Line("Комментарий: ", device.Note());
}

}  // namespace nodebase
