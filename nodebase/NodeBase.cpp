#include "nodebase/NodeBase.h"

#include "nodebase/NodeBaseFile.h"

#include <filesystem>
#include <system_error>

namespace {

// Records compared without their selected flags: the choice is not an edit.
CNodeRecord::DataBytes Unmarked(const CNodeRecord& node) {
    CNodeRecord copy;
    copy.DataFromBytes(node.DataToBytes().data());
    copy.SetSelected(0);
    return copy.DataToBytes();
}

CDeviceRecord::Bytes Unmarked(CDeviceRecord device) {
    device.SetSelected(0);
    return device.ToBytes();
}

}  // namespace

void CNodeBase::MarkSaved(const fw::FileStamp& stamp, uint64_t listHash) {
    m_stamp = stamp;
    m_savedHash = listHash;
}

NodeBaseFileResult CNodeBase::Load(const std::string& path) {
    m_path = path;
    NodeBaseFileResult result = nodebase::ReadNodeBaseFile(path, List);
    using Outcome = NodeBaseFileResult::Outcome;
    m_unsavedDamagedPath.clear();
    if (result.outcome == Outcome::Damaged) {
        nodebase::KeepDamagedCopy(path, result);
        if (!result.copyKept) m_unsavedDamagedPath = path;
    } else if (result.outcome == Outcome::OpenFailed || result.outcome == Outcome::ReadFailed ||
               result.outcome == Outcome::TooLarge) {
        // A file we could not read may still hold the operator's nodes.
        m_unsavedDamagedPath = path;
    }
    // A file as this program writes it has the list's hash already.
    MarkSaved(result.stamp,
              result.holdsListBytes ? result.stamp.hash : nodebase::ContentHashOf(List));
    result.temporariesRemoved = nodebase::RemoveStaleTemporaries(path);
    return result;
}

NodeBaseFileResult CNodeBase::Save(const std::string& path) { return SaveList(path, false); }

NodeBaseFileResult CNodeBase::SaveList(const std::string& path, bool listChanged) {
    std::error_code ec;
    if (!m_unsavedDamagedPath.empty() && path == m_unsavedDamagedPath &&
        std::filesystem::exists(path, ec)) {
        NodeBaseFileResult kept;
        kept.path = path;
        nodebase::KeepDamagedCopy(path, kept);
        if (!kept.copyKept) {
            kept.outcome = NodeBaseFileResult::Outcome::NotPreserved;
            return kept;
        }
    }
    // The check is against the file this object read; another path has no
    // reading to compare with.
    const fw::FileStamp* readAs = path == m_path ? &m_stamp : nullptr;
    NodeBaseFileResult result = listChanged && readAs
                                    ? nodebase::WriteChangedNodeBaseFile(path, List, *readAs)
                                    : nodebase::WriteNodeBaseFile(path, List, readAs);
    if (result.Ok()) {
        m_unsavedDamagedPath.clear();
        // What was saved is the list: the stamp's hash is the list's.
        if (path == m_path) MarkSaved(result.stamp, result.stamp.hash);
    }
    return result;
}

bool CNodeBase::HasUnsavedEdits() const { return nodebase::ContentHashOf(List) != m_savedHash; }

NodeBaseFileResult CNodeBase::Reload() {
    List.RemoveAll();
    NodeBaseFileResult result = Load(m_path);
    if (!result.Ok()) List.RemoveAll();
    return result;
}

NodeBaseFileResult CNodeBase::SaveChoiceInCurrentFile() {
    const CNodeRecord::DataBytes node = Unmarked(List.ChosenNode);
    const CDeviceRecord::Bytes device = Unmarked(List.ChosenDevice);
    NodeBaseFileResult result = nodebase::UpdateNodeBaseFile(m_path, [&](CNodeList& fresh) {
        for (int n = 0; n < fresh.GetNodeCount(); ++n) {
            const CNodeRecord* record = fresh.GetNodeAt(n);
            if (Unmarked(*record) != node) continue;
            for (int d = 0; d < record->GetDeviceCount(); ++d)
                if (Unmarked(record->GetDevice(d)) == device) return fresh.Choose(n, d);
        }
        return false;
    });
    if (result.outcome == NodeBaseFileResult::Outcome::Saved) m_stamp = result.stamp;
    return result;
}

bool CNodeBase::RunCommand(const std::string& path, const WindowRunner& runWindow,
                           const Reporter& report) {
    List.RemoveAll();
    const NodeBaseFileResult loaded = Load(path);
    if (!loaded.UserMessage().empty()) report(loaded);
    if (!loaded.Ok()) {
        List.RemoveAll();
        MarkSaved(loaded.stamp, nodebase::ContentHashOf(List));
    }

    const bool chosen = runWindow(List, *this);
    if (chosen) {
        ChosenNode = List.ChosenNode;
        ChosenDevice = List.ChosenDevice;
    }
    List.RemoveAll();
    return chosen;
}
