// Starts the meter emulator (kront-emu) for a test, waits until it listens,
// lets the test look at what reached it, and stops it.
//
//   EmulatorProcess emu;
//   ASSERT_TRUE(emu.Start(EmulatorOptions().Line(EmulatorLine::Tcp).Firmware(16)));
//   ... connect to 127.0.0.1:emu.Port() or to the pty emu.Path() ...
//   EXPECT_TRUE(emu.WaitForLog("WRITE 4 ", std::chrono::seconds(1)));
//   EXPECT_EQ(emu.State()["4"], "2.5");
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

enum class EmulatorLine {
    Tcp,               // --tcp on a free port
    Udp,               // --udp on a free port
    Pty,               // --pty: a direct line on a pty the emulator creates
    ModemPty,          // --modem-pty: a Hayes modem on a pty
    RemoteModemSetup,  // --remote-modem-setup: a modem that answers init strings
    Serial,            // --serial serialPath (e.g. one end of a socat pair)
};

struct EmulatorOptions {
    EmulatorLine line = EmulatorLine::Tcp;
    std::string serialPath;  // for EmulatorLine::Serial
    int address = 1;
    int firmware = 21;
    std::optional<uint32_t> password;  // the emulator's default is 12
    bool frozen = false;               // values stay still (deterministic reads)
    bool eventLog = true;              // false: no event log (benches; LogLines is then empty)
    std::vector<std::pair<int, std::string>> values;  // --set PARAM=VALUE
    // Any further options, e.g. {"--bad-crc", "1"}, {"--error=4:5"}, {"--dial-result", "BUSY"}.
    std::vector<std::string> extraArgs;

    // Chained setters:
    // EmulatorOptions().Line(EmulatorLine::Udp).Firmware(16).Args({"--no-answer"}).
    EmulatorOptions& Line(EmulatorLine l) {
        line = l;
        return *this;
    }
    EmulatorOptions& SerialPath(std::string p) {
        serialPath = std::move(p);
        return *this;
    }
    EmulatorOptions& Address(int a) {
        address = a;
        return *this;
    }
    EmulatorOptions& Firmware(int f) {
        firmware = f;
        return *this;
    }
    EmulatorOptions& Password(uint32_t p) {
        password = p;
        return *this;
    }
    EmulatorOptions& Frozen(bool f = true) {
        frozen = f;
        return *this;
    }
    EmulatorOptions& NoEventLog() {
        eventLog = false;
        return *this;
    }
    EmulatorOptions& Set(int number, std::string value) {
        values.emplace_back(number, std::move(value));
        return *this;
    }
    EmulatorOptions& Args(const std::vector<std::string>& more) {
        extraArgs.insert(extraArgs.end(), more.begin(), more.end());
        return *this;
    }
};

class EmulatorProcess {
public:
    EmulatorProcess() = default;
    ~EmulatorProcess();
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    // Starts kront-emu and waits (up to 5 s) for its READY line. `error`
    // gets the reason when it fails (the emulator's own message included).
    bool Start(const EmulatorOptions& options, std::string* error = nullptr);
    // SIGTERM, then SIGKILL after 2 s (TerminateProcess on Windows);
    // removes the temporary folder.
    void Stop();
    bool Running() const;

    int64_t Pid() const { return pid_; }
    uint16_t Port() const { return port_; }            // TCP and UDP lines
    const std::string& Path() const { return path_; }  // pty or serial path
    const std::string& LogPath() const { return logPath_; }

    // The emulator's event log (see kront-emu --help): "RX <hex>", "TX <hex>",
    // "WRITE <n> <value>", "ACCESS granted", "MODEM AT...", "HANGUP ...".
    std::vector<std::string> LogLines() const;
    // Waits until a log line contains `fragment`.
    bool WaitForLog(const std::string& fragment, std::chrono::milliseconds timeout) const;
    // Lines containing `fragment`.
    size_t CountLog(const std::string& fragment) const;
    // The meter's current values (SIGUSR1 dump; a named event on Windows): "4" → "0.00999999978",
    // plus "address", "firmware", "access", "requests", "answers".
    std::map<std::string, std::string> State();

    // <folder of the running test>/kront-emu, or $TALVIK_EMULATOR.
    static std::string BinaryPath();
    // The folder of the running executable (where Transport.so lands too).
    static std::string BinaryFolder();
    // Links the built Transport.so into a program folder of a test or bench
    // (copies Transport.dll on Windows).
    static void LinkTransportInto(const std::string& folder);
    // The transport library's file name: Transport.so, Transport.dll.
    static std::string TransportFile();
    // Takes the first READY line out of the text read so far.
    static bool ReadyLine(std::string& pending, std::string& ready);

private:
    // Starts the program of args[0]; its standard error goes to errPath.
    // Waits for the READY line; failure gets what the emulator printed.
    bool Launch(const std::vector<std::string>& args, const std::string& errPath,
                std::string& ready, std::string& failure);
    bool AskForState();
    void ForgetFolder();

    int64_t pid_ = -1;
    void* process_ = nullptr;  // the process's HANDLE on Windows
    uint16_t port_ = 0;
    std::string path_;
    std::string folder_;
    std::string logPath_;
};

}  // namespace testsupport
