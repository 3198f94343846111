// "База узлов учета...": the operator picks a node and one of its meters in
// the node base; the choice becomes the engine's connection target.
//
// A device chosen while a job runs: the running job is stopped (as the stop
// command does: quietly, the transport's exchange aborted) and its end is
// awaited before the target, the network address and the job fields change;
// the device search follows at once. Waiting for the job to finish on its
// own was not taken: a long list or a slow modem line would keep the window
// stuck after the operator has already chosen another meter.
#pragma once

#include <string>

class CExchange;

namespace fw {
class CDialog;
}

namespace comm {

// NeedConnect := true, then the node base window over programDir's
// NodeBase.dat. On OK the chosen node and device go to the engine
// (CExchange::ApplyChosenDevice: target, network address, connection type
// and its parameters, Quiet := 1) and the result is true; the caller then
// starts the device search. Cancel returns false and changes nothing else.
bool SelectDevice(CExchange& engine, fw::CDialog* owner, const std::string& programDir);

// The whole menu command: SelectDevice, then the device search when a
// device was chosen. Returns whether the search was started.
bool ChooseAndSearchDevice(CExchange& engine, fw::CDialog* owner, const std::string& programDir);

}  // namespace comm
