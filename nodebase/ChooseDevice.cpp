#include "nodebase/ChooseDevice.h"

#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "nodebase/NodeBaseDlg.h"
#include "nodebase/NodeBaseFile.h"

bool ChooseDevice(fw::CDialog* owner, const std::string& programDir, CNodeBase& base) {
    const auto runWindow = [owner](CNodeList& list, INodeBaseStore& store) {
        CNodeBaseDlg dlg(list, owner);
        dlg.SetStore(&store);
        return dlg.DoModal() == fw::IDOK;
    };
    const auto report = [owner](const NodeBaseFileResult& result) {
        fw::MessageBox(owner, result.UserMessage(), std::string_view("Информация"),
                       fw::MB_OK | fw::MB_ICONINFORMATION);
    };
    return base.RunCommand(nodebase::NodeBaseFilePath(programDir), runWindow, report);
}

bool ChooseDevice(fw::CDialog* owner, const std::string& programDir, CNodeRecord& node,
                  CDeviceRecord& device) {
    // This base ends with the call, so the choice is copied out below.
    CNodeBase base;
    if (!ChooseDevice(owner, programDir, base)) return false;
    node = base.ChosenNode;
    device = base.ChosenDevice;
    return true;
}
