// A node base for trying the program against the meter emulator on this
// computer: one node reaching it over TCP, one over UDP, both on 127.0.0.1.
#pragma once

#include "nodebase/NodeBaseFileResult.h"

#include <string>

namespace comm {

// The demo nodes' and meters' names as the node base window shows them.
inline constexpr const char* kDemoTcpNode = "Демо: TCP";
inline constexpr const char* kDemoUdpNode = "Демо: UDP";
inline constexpr const char* kDemoTcpMeter = "КРОНТ (TCP)";
inline constexpr const char* kDemoUdpMeter = "КРОНТ (UDP)";

enum class DemoBaseOutcome { Created, AlreadyThere, Failed };

// Writes programDir/NodeBase.dat with the two demo nodes (meter network
// number 1 at 127.0.0.1 on the given ports), unless a file is already there:
// an existing base is never touched. `result` gets the write's outcome.
DemoBaseOutcome CreateDemoNodeBase(const std::string& programDir, int tcpPort, int udpPort,
                                   NodeBaseFileResult* result = nullptr);

}  // namespace comm
