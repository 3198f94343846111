/*
 * Runs the emulator as a child process and talks to it through three channels: command-line
 * arguments, one READY line on its standard output, and an event log that is read again from disk
 * for every query. Start creates a temporary folder for the log and the error output, and Launch,
 * Stop, Running and AskForState supply the platform's part. The port or path taken from the READY
 * line stays valid until Stop, which also deletes the folder and the log in it.
 */
#include "tests/support/EmulatorProcess.h"

#include "base/PathSeparators.h"
#include "base/ProgramPath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// A new folder of the emulator's own under the system's temporary folder.
std::filesystem::path MakeTempFolder(std::error_code& ec) {
    std::random_device seed;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    // create_directory returns false without an error when the name is taken, so the loop draws
    // another number; a real error sets ec and ends it. After 100 taken names ec is set below, so
    // the caller needs to test only ec.
    for (int attempt = 0; !ec && attempt < 100; ++attempt) {
        std::filesystem::path folder = base / ("talvik-emu-" + std::to_string(seed() % 1000000u));
        if (std::filesystem::create_directory(folder, ec)) return folder;
    }
    if (!ec) ec = std::make_error_code(std::errc::file_exists);
    return {};
}

std::vector<std::string> Arguments(const EmulatorOptions& o, const std::string& logPath) {
    std::vector<std::string> args{EmulatorProcess::BinaryPath()};
    switch (o.line) {
        case EmulatorLine::Tcp:
            // Port 0 lets the system pick a free port, so parallel tests don't collide; Start
            // learns the real number from the READY line.
            args.insert(args.end(), {"--tcp", "0"});
            break;
        case EmulatorLine::Udp:
            args.insert(args.end(), {"--udp", "0"});
            break;
        case EmulatorLine::Pty:
            args.push_back("--pty");
            break;
        case EmulatorLine::ModemPty:
            args.push_back("--modem-pty");
            break;
        case EmulatorLine::RemoteModemSetup:
            args.push_back("--remote-modem-setup");
            break;
        case EmulatorLine::Serial:
            args.insert(args.end(), {"--serial", o.serialPath});
            break;
    }
    args.insert(args.end(),
                {"--address", std::to_string(o.address), "--firmware", std::to_string(o.firmware)});
    if (o.password) args.insert(args.end(), {"--password", std::to_string(*o.password)});
    if (o.frozen) args.push_back("--frozen");
    // A pair {4, "2.5"} becomes the two arguments --set and 4=2.5.
    for (const auto& [number, value] : o.values)
        args.insert(args.end(), {"--set", std::to_string(number) + "=" + value});
    args.insert(args.end(), o.extraArgs.begin(), o.extraArgs.end());
    if (o.eventLog) args.insert(args.end(), {"--log", logPath});
    return args;
}

}  // namespace

EmulatorProcess::~EmulatorProcess() { Stop(); }

std::string EmulatorProcess::BinaryFolder() {
    const std::string self = fw::SystemExecutablePath();
    const size_t separator = self.find_last_of(fw::kPathSeparators);
    return separator == std::string::npos ? std::string(".") : self.substr(0, separator);
}

std::string EmulatorProcess::TransportFile() { return TALVIK_TRANSPORT_FILE; }

std::string EmulatorProcess::BinaryPath() {
    // An empty variable counts as unset.
    if (const char* path = std::getenv("TALVIK_EMULATOR"); path && *path) return path;
    return BinaryFolder() + "/kront-emu" + TALVIK_EXECUTABLE_SUFFIX;
}

bool EmulatorProcess::Start(const EmulatorOptions& options, std::string* error) {
    // Lets one object be started again: the previous child and its folder are gone before new ones
    // are made.
    Stop();
    std::error_code ec;
    const std::filesystem::path folder = MakeTempFolder(ec);
    if (ec) {
        if (error) *error = "temporary folder: " + ec.message();
        return false;
    }
    // folder_ holds the path as UTF-8 bytes in a plain string; ForgetFolder turns them back into a
    // u8string, so that non-ASCII folder names survive the round trip.
    const std::u8string text = folder.u8string();
    folder_.assign(text.begin(), text.end());
    logPath_ = folder_ + "/events.log";
    std::string ready, failure;
    if (!Launch(Arguments(options, logPath_), folder_ + "/stderr.txt", ready, failure)) {
        // The message is put together before Stop, which ends a child that is still running but
        // never became ready and removes the folder.
        if (error) *error = "kront-emu did not start (" + BinaryPath() + "): " + failure;
        Stop();
        return false;
    }
    // "READY TCP 127.0.0.1 5000" / "READY PTY /dev/pts/3" / "READY SERIAL /tmp/x"
    std::istringstream words(ready);
    std::string tag, kind, where, port;
    words >> tag >> kind >> where >> port;
    if (kind == "TCP" || kind == "UDP")
        port_ = static_cast<uint16_t>(std::stoi(port));
    else
        path_ = where;
    return true;
}

// Consumes whole lines only. A tail such as "READY TC" stays in pending until a later read brings
// its newline, so the caller must keep the same string between calls. Complete lines before the
// READY line are dropped.
bool EmulatorProcess::ReadyLine(std::string& pending, std::string& ready) {
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("READY ", 0) == 0) {
            ready = line;
            return true;
        }
    }
    return false;
}

void EmulatorProcess::ForgetFolder() {
    // The guard and the clear below make a repeated call harmless, as when the destructor follows
    // an explicit Stop.
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(
            std::filesystem::path(std::u8string(folder_.begin(), folder_.end())), ignored);
        folder_.clear();
    }
    port_ = 0;
    path_.clear();
}

std::vector<std::string> EmulatorProcess::LogLines() const {
    std::vector<std::string> lines;
    // A log that doesn't exist, as with eventLog off or after Stop, gives an empty list and no
    // error.
    std::ifstream file(logPath_);
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    return lines;
}

size_t EmulatorProcess::CountLog(const std::string& fragment) const {
    size_t count = 0;
    for (const std::string& line : LogLines())
        if (line.find(fragment) != std::string::npos) ++count;
    return count;
}

bool EmulatorProcess::WaitForLog(const std::string& fragment,
                                 std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Tested before the deadline, so even a zero timeout looks once. Lines logged before the
        // call count too.
        if (CountLog(fragment) > 0) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Asks the child for a dump and reads the answer from the event log, so it needs eventLog on;
// without it the wait below runs its full 2 seconds and the map stays empty.
std::map<std::string, std::string> EmulatorProcess::State() {
    std::map<std::string, std::string> state;
    if (!Running()) return state;
    // Counted before the request, so that an older dump isn't taken for the answer: with 3 dumps
    // in the log, the wait ends when the count becomes 4.
    const size_t before = CountLog("STATE END");
    if (!AskForState()) return state;
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (CountLog("STATE END") == before && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The last dump in the log.
    const std::vector<std::string> lines = LogLines();
    // Stays at the end when no dump is found, and the parsing loop then has nothing to visit.
    size_t begin = lines.size();
    for (size_t i = lines.size(); i-- > 0;)
        if (lines[i] == "STATE BEGIN") {
            begin = i;
            break;
        }
    for (size_t i = begin + 1; i < lines.size() && lines[i] != "STATE END"; ++i) {
        std::string line = lines[i];
        // "P 4 2.5" loses its prefix and is split at the first space into key "4" and value "2.5";
        // lines without the prefix are split the same way.
        if (line.rfind("P ", 0) == 0) line = line.substr(2);
        const size_t space = line.find(' ');
        if (space != std::string::npos) state[line.substr(0, space)] = line.substr(space + 1);
    }
    return state;
}

}  // namespace testsupport
