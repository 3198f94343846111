// The node database as a whole for one "База узлов учета..." command: the
// list, the file operations and the choice the operator made.
//
// Load and Save never throw and show nothing: they return what happened
// (NodeBaseFileResult) and the caller shows its UserMessage(). A damaged file
// is loaded as far as it is complete and copied aside at once; until that
// copy exists, Save refuses to overwrite it. Save never replaces a file
// that another window or program saved after this one read it (Changed).
// The node base window itself is run by ChooseDevice in
// nodebase/ChooseDevice.h.
#pragma once

#include "base/FileStamp.h"
#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeBaseFileResult.h"
#include "nodebase/NodeBaseStore.h"
#include "nodebase/NodeList.h"
#include "nodebase/NodeRecord.h"

#include <cstdint>
#include <functional>
#include <string>

class CNodeBase : public INodeBaseStore {
public:
    CNodeBase() = default;
    CNodeBase(const CNodeBase&) = delete;
    CNodeBase& operator=(const CNodeBase&) = delete;

    // path: the node base file (nodebase::NodeBaseFilePath). Load also
    // removes the writer's stale temporary files beside it when no other
    // program is saving.
    NodeBaseFileResult Load(const std::string& path);
    NodeBaseFileResult Save(const std::string& path);

    // The command without its window: empty and load the list (a failed load
    // goes on with an empty base), run the window on it, and take the list's
    // choice when it ends with OK. The window saves through this object (an
    // INodeBaseStore) and tells its own outcomes; the load's outcome with
    // something to tell goes to `report`. The list is empty again
    // afterwards. True when a device was chosen.
    using WindowRunner = std::function<bool(CNodeList&, INodeBaseStore&)>;
    using Reporter = std::function<void(const NodeBaseFileResult&)>;
    bool RunCommand(const std::string& path, const WindowRunner& runWindow, const Reporter& report);

    // INodeBaseStore, on the file of the last Load.
    std::string Path() const override { return m_path; }
    bool HasUnsavedEdits() const override;
    NodeBaseFileResult Save() override { return Save(m_path); }
    NodeBaseFileResult SaveChanged() override { return SaveList(m_path, true); }
    NodeBaseFileResult Reload() override;
    NodeBaseFileResult SaveChoiceInCurrentFile() override;

    CNodeList List;
    CNodeRecord ChosenNode;  // data part only; valid after a successful choice
    CDeviceRecord ChosenDevice;

private:
    // listChanged: the list is known to differ from what m_stamp saw.
    NodeBaseFileResult SaveList(const std::string& path, bool listChanged);
    // The list as it is now (listHash: nodebase::ContentHashOf(List)) is
    // what the file holds.
    void MarkSaved(const fw::FileStamp& stamp, uint64_t listHash);

    std::string m_path;
    // The file as the last Load read it or the last Save wrote it.
    fw::FileStamp m_stamp;
    // The hash of the list's bytes at that moment.
    uint64_t m_savedHash = 0;
    // Set when the last Load met a file it could not take whole and no copy
    // of it exists yet: Save must keep one before replacing it.
    std::string m_unsavedDamagedPath;
};
