// Enable rules of the three menu items whose state follows the engine; the
// window evaluates them each time a popup of its menu opens.
#pragma once

#include <cstdint>

namespace mainwnd {

inline constexpr int kCmdChannel = 32779;
inline constexpr int kCmdNodeBase = 32778;
inline constexpr int kCmdBreakLink = 32776;
inline constexpr int kCmdStopProcess = 32783;
inline constexpr int kCmdRemoteModem = 32785;
inline constexpr int kCmdAgreement = 32791;
inline constexpr int kCmdAbout = 16;

struct EngineState {
    int32_t lastConnectionType;   // element 0 of the last connect block
    int32_t linkState;
    bool busy;
    bool deviceFound;
};

// Hanging up makes sense only for a modem line the transport reports as up.
inline bool BreakLinkEnabled(const EngineState& s) { return s.lastConnectionType == 1 && s.linkState != 0; }
inline bool StopProcessEnabled(const EngineState& s) { return s.busy; }
// The remote modem is programmed over the local line, so not while a device
// is connected or a job runs.
inline bool RemoteModemEnabled(const EngineState& s) { return !s.deviceFound && !s.busy; }

}  // namespace mainwnd
