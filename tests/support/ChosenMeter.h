// What SelectDevice hands the engine for a TCP node of the node base whose
// meter (network number 1) is the emulator on 127.0.0.1:port.
#pragma once

#include <cstdint>
#include <string>

class CExchange;

namespace testsupport {

class EmulatorProcess;
class TempFolder;

void ChooseEmulatedTcpMeter(CExchange& engine, uint16_t port);
// The same over UDP.
void ChooseEmulatedUdpMeter(CExchange& engine, uint16_t port);
// A node "Узел" on a modem line (phone 123) with one device of network number 1.
void ChooseModemMeter(CExchange& engine);

// A program folder for a bench or test run of the main window against an
// emulated TCP meter: Transport.so linked in, the settings file inside the
// folder with polling off at start, and the emulator started (frozen values
// when asked). False, with the emulator's reason in error, when it did not start.
bool PrepareEmulatedTcpRun(const TempFolder& folder, EmulatorProcess& emu, bool frozen,
                           std::string* error);
// The same with the emulator's own options (its line is made TCP).
struct EmulatorOptions;
bool PrepareEmulatedTcpRun(const TempFolder& folder, EmulatorProcess& emu, EmulatorOptions options,
                           std::string* error);

}  // namespace testsupport
