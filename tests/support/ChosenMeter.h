// What SelectDevice hands the engine for a TCP node of the node base whose
// meter (network number 1) is the emulator on 127.0.0.1:port.
#pragma once

#include <cstdint>

class CExchange;

namespace testsupport {

void ChooseEmulatedTcpMeter(CExchange& engine, uint16_t port);

}  // namespace testsupport
