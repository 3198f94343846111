// The emulator's command line.
#pragma once

#include "emulator/DeviceModel.h"
#include "emulator/Meter.h"
#include "emulator/SerialServer.h"

#include <string>
#include <utility>
#include <vector>

namespace emu {

enum class LineKind { None, Tcp, Udp, Serial, Pty };

struct Options {
    LineKind line = LineKind::None;
    int port = 0;
    std::string bind = "127.0.0.1";
    SerialOptions serial;
    DeviceSettings device;
    FaultPlan faults;
    std::vector<std::pair<uint16_t, std::string>> sets;
    std::string logPath;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// Parses argv; false with `error` for a bad command line.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
const char* HelpText();
// "kront-emu (TALVIK <version>)": the emulator ships with the program.
std::string VersionText();

}  // namespace emu
