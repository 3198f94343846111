#include "tests/support/EmulatorProcess.h"

#include "base/SystemError.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Arguments(const EmulatorOptions& o, const std::string& logPath) {
    std::vector<std::string> args{EmulatorProcess::BinaryPath()};
    switch (o.line) {
        case EmulatorLine::Tcp:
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
    for (const auto& [number, value] : o.values)
        args.insert(args.end(), {"--set", std::to_string(number) + "=" + value});
    args.insert(args.end(), o.extraArgs.begin(), o.extraArgs.end());
    if (o.eventLog) args.insert(args.end(), {"--log", logPath});
    return args;
}

// Reads lines from the pipe until one starts with READY or the time is up.
bool ReadUntilReady(int fd, std::string& ready, std::string& everything,
                    std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string pending;
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (::poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;  // the emulator ended
        pending.append(buffer, static_cast<size_t>(n));
        everything.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.rfind("READY ", 0) == 0) {
                ready = line;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

EmulatorProcess::~EmulatorProcess() { Stop(); }

std::string EmulatorProcess::BinaryFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

void EmulatorProcess::LinkTransportInto(const std::string& folder) {
    std::filesystem::create_symlink(std::filesystem::path(BinaryFolder()) / "Transport.so",
                                    std::filesystem::path(folder) / "Transport.so");
}

std::string EmulatorProcess::BinaryPath() {
    if (const char* path = std::getenv("TALVIK_EMULATOR"); path && *path) return path;
    return BinaryFolder() + "/kront-emu";
}

bool EmulatorProcess::Start(const EmulatorOptions& options, std::string* error) {
    Stop();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Stop();
        return false;
    };
    char folder[] = "/tmp/talvik-emu-XXXXXX";
    if (!::mkdtemp(folder)) return fail(std::string("mkdtemp: ") + fw::SystemErrorText(errno));
    folder_ = folder;
    logPath_ = folder_ + "/events.log";
    const std::vector<std::string> args = Arguments(options, logPath_);
    const std::string errPath = folder_ + "/stderr.txt";

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return fail(std::string("pipe: ") + fw::SystemErrorText(errno));
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // The emulator ends with the test, even when the test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(out[1], STDOUT_FILENO);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid_ < 0) {
        ::close(out[0]);
        return fail(std::string("fork: ") + fw::SystemErrorText(errno));
    }
    std::string ready, everything;
    const bool ok = ReadUntilReady(out[0], ready, everything, std::chrono::seconds(5));
    ::close(out[0]);  // the emulator prints nothing more after READY
    if (!ok) {
        std::ifstream err(errPath);
        std::stringstream text;
        text << err.rdbuf();
        return fail("kront-emu did not start (" + BinaryPath() + "): " + everything + text.str());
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

bool EmulatorProcess::Running() const { return pid_ > 0 && ::kill(pid_, 0) == 0; }

void EmulatorProcess::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }
    port_ = 0;
    path_.clear();
}

std::vector<std::string> EmulatorProcess::LogLines() const {
    std::vector<std::string> lines;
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
        if (CountLog(fragment) > 0) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::map<std::string, std::string> EmulatorProcess::State() {
    std::map<std::string, std::string> state;
    if (!Running()) return state;
    const size_t before = CountLog("STATE END");
    ::kill(pid_, SIGUSR1);
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (CountLog("STATE END") == before && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The last dump in the log.
    const std::vector<std::string> lines = LogLines();
    size_t begin = lines.size();
    for (size_t i = lines.size(); i-- > 0;)
        if (lines[i] == "STATE BEGIN") {
            begin = i;
            break;
        }
    for (size_t i = begin + 1; i < lines.size() && lines[i] != "STATE END"; ++i) {
        std::string line = lines[i];
        if (line.rfind("P ", 0) == 0) line = line.substr(2);
        const size_t space = line.find(' ');
        if (space != std::string::npos) state[line.substr(0, space)] = line.substr(space + 1);
    }
    return state;
}

}  // namespace testsupport
