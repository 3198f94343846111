// The node database as a whole for one "База узлов учета..." command: the
// list, the file operations and the choice the operator made.
//
// Load and Save never throw and show nothing: they return what happened
// (NodeBaseFileResult) and the caller shows its UserMessage(). A damaged file
// is loaded as far as it is complete and copied aside at once; until that
// copy exists, Save refuses to overwrite it. The node base window itself is
// run by ChooseDevice in nodebase/ChooseDevice.h.
#pragma once

#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeBaseFileResult.h"
#include "nodebase/NodeList.h"
#include "nodebase/NodeRecord.h"

#include <functional>
#include <string>

class CNodeBase {
public:
    CNodeBase() = default;
    CNodeBase(const CNodeBase&) = delete;
    CNodeBase& operator=(const CNodeBase&) = delete;

    // path: the program folder's NodeBase.dat (nodebase::NodeBaseFilePath).
    NodeBaseFileResult Load(const std::string& path);
    NodeBaseFileResult Save(const std::string& path);

    // The command without its window: empty and load the list (a failed load
    // goes on with an empty base), run the window on it, and only when it
    // ends with OK take the list's choice and save. Every load or save
    // outcome with something to tell goes to `report`. The list is empty
    // again afterwards. True when a device was chosen.
    using WindowRunner = std::function<bool(CNodeList&)>;
    using Reporter = std::function<void(const NodeBaseFileResult&)>;
    bool RunCommand(const std::string& path, const WindowRunner& runWindow, const Reporter& report);

    CNodeList List;
    CNodeRecord ChosenNode;  // data part only; valid after a successful choice
    CDeviceRecord ChosenDevice;

private:
    // Set when the last Load met a file it could not take whole and no copy
    // of it exists yet: Save must keep one before replacing it.
    std::string m_unsavedDamagedPath;
};
