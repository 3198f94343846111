#include "nodebase/NodeList.h"

CNodeRecord* CNodeList::AddNode() {
    m_nodes.push_back(std::make_unique<CNodeRecord>());
    return m_nodes.back().get();
}

void CNodeList::RemoveNodeAt(int index) {
    if (index >= 0 && index < GetNodeCount()) m_nodes.erase(m_nodes.begin() + index);
}

CNodeRecord* CNodeList::GetNodeAt(int index) const {
    if (index < 0 || index >= GetNodeCount()) return nullptr;
    return m_nodes[static_cast<std::size_t>(index)].get();
}

bool CNodeList::HasNodeNamed(std::string_view name) const {
    for (const auto& node : m_nodes)
        if (node->Name() == name) return true;
    return false;
}

bool CNodeList::Choose(int node, int device, bool* marksChanged) {
    CNodeRecord* chosen = GetNodeAt(node);
    if (!chosen || device < 0 || device >= chosen->GetDeviceCount()) return false;
    bool changed = false;
    for (const auto& each : m_nodes) {
        const int32_t flag = each.get() == chosen ? 1 : 0;
        if (each->Selected() == flag) continue;
        each->SetSelected(flag);
        changed = true;
    }
    for (int d = 0; d < chosen->GetDeviceCount(); ++d) {
        CDeviceRecord record = chosen->GetDevice(d);
        const int32_t flag = d == device ? 1 : 0;
        if (record.Selected() == flag) continue;
        record.SetSelected(flag);
        chosen->SetDevice(d, record);
        changed = true;
    }
    if (marksChanged) *marksChanged = changed;
    ChosenNode = CNodeRecord();
    ChosenNode.DataFromBytes(chosen->DataToBytes().data());
    ChosenDevice = chosen->GetDevice(device);
    return true;
}
