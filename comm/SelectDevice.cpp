#include "comm/SelectDevice.h"

#include "exchange/CExchange.h"
#include "nodebase/ChooseDevice.h"
#include "nodebase/NodeBase.h"

namespace comm {

bool SelectDevice(CExchange& engine, fw::CDialog* owner, const std::string& programDir) {
    CNodeBase base;
    // Whatever the operator does in the node base, the next search opens the line anew.
    engine.NeedConnect = true;
    if (!ChooseDevice(owner, programDir, base)) return false;
    engine.ApplyChosenDevice(base.ChosenNode.DataToBytes().data(),
                             base.ChosenDevice.ToBytes().data());
    return true;
}

bool ChooseAndSearchDevice(CExchange& engine, fw::CDialog* owner, const std::string& programDir) {
    if (!SelectDevice(engine, owner, programDir)) return false;
    engine.StartDeviceSearch();
    return true;
}

}  // namespace comm
