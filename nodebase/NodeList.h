// The nodes in memory, in file and tree order; the list owns them. The
// chosen copies are written only by the node base window's OK.
#pragma once

#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeRecord.h"

#include <memory>
#include <string_view>
#include <vector>

class CNodeList {
public:
    CNodeList() = default;
    CNodeList(const CNodeList&) = delete;
    CNodeList& operator=(const CNodeList&) = delete;

    // Destroys every node; the chosen copies stay.
    void RemoveAll() { m_nodes.clear(); }
    // Appends a zero node; the list keeps ownership of it.
    CNodeRecord* AddNode();
    // Out-of-range indexes do nothing.
    void RemoveNodeAt(int index);
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    // Null outside 0 to count - 1.
    CNodeRecord* GetNodeAt(int index) const;
    void ReserveNodes(std::size_t count) { m_nodes.reserve(count); }

    // True when a node has exactly this name (Windows-1251 bytes, case counts).
    bool HasNodeNamed(std::string_view name) const;

    // Marks device `device` of node `node` as the choice: that node's
    // selected flag 1 and every other node's 0, that device's flag 1 and its
    // siblings' 0 (devices of other nodes keep theirs), then copies the node's
    // data part and the device into ChosenNode and ChosenDevice. False, with
    // nothing changed, for positions that do not exist. marksChanged, when
    // given, tells whether any flag was other before (the choice is new).
    bool Choose(int node, int device, bool* marksChanged = nullptr);

    CNodeRecord ChosenNode;  // data part only, never holds devices
    CDeviceRecord ChosenDevice;

private:
    std::vector<std::unique_ptr<CNodeRecord>> m_nodes;
};
