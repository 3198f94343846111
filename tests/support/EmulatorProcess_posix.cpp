// Starting and stopping the emulator on POSIX systems: fork and exec with
// its standard output on a pipe, SIGTERM then SIGKILL, SIGUSR1 for a dump.
#include "tests/support/EmulatorProcess.h"

#include "base/SystemError.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Reads lines from the pipe until one starts with READY or the time is up.
bool ReadUntilReady(int fd, std::string& ready, std::string& everything,
                    std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string pending;
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // At least 1 ms, because the time left can round down to 0 or turn negative, and a
        // negative timeout makes poll wait forever. A timeout or an interrupted call goes back to
        // the deadline check.
        if (::poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;  // the emulator ended
        pending.append(buffer, static_cast<size_t>(n));
        // ReadyLine erases what it consumes from pending, so the full output is kept apart for the
        // failure message.
        everything.append(buffer, static_cast<size_t>(n));
        if (EmulatorProcess::ReadyLine(pending, ready)) return true;
    }
    return false;
}

}  // namespace

void EmulatorProcess::LinkTransportInto(const std::string& folder) {
    std::filesystem::create_symlink(std::filesystem::path(BinaryFolder()) / TransportFile(),
                                    std::filesystem::path(folder) / TransportFile());
}

// The child gets the pipe's write end as standard output, and the parent reads the other end until
// READY, end of output or 5 seconds. If execv fails, the child exits, the pipe closes and the
// parent sees it as an early end.
bool EmulatorProcess::Launch(const std::vector<std::string>& args, const std::string& errPath,
                             std::string& ready, std::string& failure) {
    int out[2];
    // Close-on-exec keeps both pipe ends out of the new program; the dup2 copy on standard output
    // doesn't inherit the flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        failure = std::string("pipe: ") + fw::SystemErrorText(errno);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The emulator ends with the test, even when the test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl took effect, and then no signal would come; a
        // changed parent id reveals that.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(out[1], STDOUT_FILENO);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // If the file can't be opened, the child keeps the standard error it inherited.
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        failure = std::string("fork: ") + fw::SystemErrorText(errno);
        return false;
    }
    // Stored before the wait, so that Stop can end and reap a child that never reports ready.
    pid_ = pid;
    std::string everything;
    const bool ok = ReadUntilReady(out[0], ready, everything, std::chrono::seconds(5));
    ::close(out[0]);  // the emulator prints nothing more after READY
    if (!ok) {
        // Must be read before Stop, since errPath lies in the folder that Stop deletes.
        std::ifstream err(errPath);
        std::stringstream text;
        text << err.rdbuf();
        failure = everything + text.str();
    }
    return ok;
}

bool EmulatorProcess::Running() const {
    // Signal 0 delivers nothing and only checks that the process exists. The test for a positive
    // pid comes first because kill treats 0 and -1 as groups of processes.
    return pid_ > 0 && ::kill(static_cast<pid_t>(pid_), 0) == 0;
}

bool EmulatorProcess::AskForState() { return ::kill(static_cast<pid_t>(pid_), SIGUSR1) == 0; }

// The child is ended and reaped before its folder is removed, as it may still be writing the log
// there.
void EmulatorProcess::Stop() {
    if (pid_ > 0) {
        const pid_t pid = static_cast<pid_t>(pid_);
        ::kill(pid, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        int status = 0;
        // waitpid returns 0 only while the child runs; both its end and an error leave the loop.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Once reaped, the number may be reused by the system, so a later Stop must not signal it.
        pid_ = -1;
    }
    ForgetFolder();
}

}  // namespace testsupport
