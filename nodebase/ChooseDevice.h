// The "База узлов учета..." command: the operator picks a metering node and
// one of its devices from NodeBase.dat in the program folder.
//
//   CNodeRecord node;       // receives the chosen node's data part (no devices)
//   CDeviceRecord device;   // receives the chosen device
//   if (ChooseDevice(this, ProgramDir, node, device)) {
//       // node.DataToBytes()  : the 208 bytes of the node as in the file
//       // device.ToBytes()    : the 254 bytes of the device as in the file
//       // node.ConnectionType(), node.Phone(), device.NetNumber(),
//       // device.IpAddress(), device.IpPort(): Windows-1251 texts
//   }
//
// What happens: the file is loaded (a missing file is an empty base; an
// unreadable or damaged one is reported in an "Информация" box owned by
// `owner`, and the window opens on what could be read), the node base window
// runs on it and saves through CNodeBase (CNodeBaseDlg::SetStore): OK on a
// device marks the choice and saves before the window closes, "Сохранить"
// saves without connecting, and Cancel (or Escape, or the close box) asks
// whether to save unsaved edits first; it returns false. A file that another
// window or program saved meanwhile is never overwritten. User-interface
// thread only.
#pragma once

#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeBase.h"
#include "nodebase/NodeRecord.h"

#include <string>

namespace fw {
class CDialog;
}

// Runs the command on `base` (its ChosenNode and ChosenDevice hold the
// choice after true).
bool ChooseDevice(fw::CDialog* owner, const std::string& programDir, CNodeBase& base);

// The same with a CNodeBase of its own; `node` and `device` are written only
// when it returns true.
bool ChooseDevice(fw::CDialog* owner, const std::string& programDir, CNodeRecord& node,
                  CDeviceRecord& device);
