// Connection types: the values of ConnectParams::type.
#pragma once

#include <cstdint>

enum TransportConnectionType : int32_t {
    kConnectionDirect = 0,
    kConnectionModem = 1,
    kConnectionUdp = 2,
    kConnectionRemoteModem = 4,  // programs the remote modem; no line stays open
    kConnectionTcp = 5,
};
