// kront-emu: a meter of the family on TCP, UDP, a serial device or a pty.
#include "emulator/NetServers.h"
#include "emulator/Options.h"
#include "emulator/SerialServer.h"
#include "emulator/StateDump.h"

#include <asio.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

// Exit code 2 means a bad option or value, 1 a log or line that could not be opened, 0 a normal
// stop, --help or --version.
int main(int argc, char** argv) {
    emu::Options options;
    std::string error;
    if (!emu::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kront-emu: %s\nСм. kront-emu --help.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(emu::HelpText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", emu::VersionText().c_str());
        return 0;
    }
    emu::EventLog log;
    log.SetVerbose(options.verbose);
    if (!options.logPath.empty() && !log.Open(options.logPath)) {
        std::fprintf(stderr, "kront-emu: не удаётся записать %s\n", options.logPath.c_str());
        return 1;
    }
    const auto start = emu::Clock::now();
    emu::DeviceModel model(options.device, start);
    // The sets are applied in order before any line opens, so no client sees the model half
    // configured; the first bad one ends the program.
    for (const auto& [number, value] : options.sets) {
        if (!model.SetFromText(number, value, error)) {
            std::fprintf(stderr, "kront-emu: --set %u=%s: %s\n", number, value.c_str(),
                         error.c_str());
            return 2;
        }
    }
    emu::Meter meter(model, options.faults, log);

    // Declared before the servers and stateDump, so it is destroyed after them; their sockets and
    // timers need it until then.
    asio::io_context io;
    // Both signal waits are set up before READY is printed. A parent that waits for that line can
    // signal at once without hitting the default action, which would end the process.
    asio::signal_set stopSignals(io, SIGINT, SIGTERM);
    stopSignals.async_wait([&](const std::error_code&, int) { io.stop(); });
    emu::StateDumpTrigger stateDump(io, [&] { meter.DumpState(emu::Clock::now()); });

    std::error_code ec;
    // Parsed for every kind of line, so a malformed --bind also stops a serial or pty run.
    const asio::ip::address bind = asio::ip::make_address(options.bind, ec);
    if (ec) {
        std::fprintf(stderr, "kront-emu: недопустимый адрес --bind %s\n", options.bind.c_str());
        return 2;
    }
    // These live outside the switch because the chosen server must outlast it: its handlers run
    // inside io.run() below.
    std::unique_ptr<emu::TcpServer> tcp;
    std::unique_ptr<emu::UdpServer> udp;
    std::unique_ptr<emu::SerialServer> serial;
    std::string ready;
    switch (options.line) {
        case emu::LineKind::Tcp:
            tcp = std::make_unique<emu::TcpServer>(io, meter);
            // A failed Start leaves `ready` empty and its reason in `error`; the check after the
            // switch reports both.
            if (!tcp->Start(bind, static_cast<uint16_t>(options.port), error)) break;
            ready = "READY TCP " + bind.to_string() + " " + std::to_string(tcp->Port());
            break;
        case emu::LineKind::Udp:
            udp = std::make_unique<emu::UdpServer>(io, meter);
            if (!udp->Start(bind, static_cast<uint16_t>(options.port), error)) break;
            ready = "READY UDP " + bind.to_string() + " " + std::to_string(udp->Port());
            break;
        case emu::LineKind::Serial:
        case emu::LineKind::Pty: {
            serial = std::make_unique<emu::SerialServer>(io, meter, options.serial);
            std::string path;
            if (!serial->Start(error, path)) break;
            // A pty run prints two lines, PTY with the path and then READY PTY with the same path.
            if (options.line == emu::LineKind::Pty) std::cout << "PTY " << path << "\n";
            ready = std::string("READY ") +
                    (options.line == emu::LineKind::Pty ? "PTY " : "SERIAL ") + path;
            break;
        }
        case emu::LineKind::None:
            break;
    }
    if (ready.empty()) {
        std::fprintf(stderr, "kront-emu: %s\n", error.c_str());
        return 1;
    }
    log.Line(ready);
    // std::endl flushes, so a parent reading through a pipe gets the line before run() blocks.
    std::cout << ready << std::endl;
    // The pending signal waits keep run() busy even on an idle line; it returns once SIGINT or
    // SIGTERM calls io.stop().
    io.run();
    log.Line("STOPPED");
    return 0;
}
