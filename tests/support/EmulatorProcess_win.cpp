// Starting and stopping the emulator on Windows: CreateProcessW with its
// standard output on a pipe, TerminateProcess to end it, its named event for
// a dump of its state.
#include "tests/support/EmulatorProcess.h"

#include "base/SystemError.h"
#include "base/WinText.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Reads the pipe until a READY line comes, the emulator ends or the time is up.
bool ReadUntilReady(HANDLE pipe, HANDLE process, std::string& ready, std::string& everything,
                    std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // ReadyLine searches pending, while everything keeps the whole output so that Launch can quote
    // it when the start fails.
    std::string pending;
    while (Clock::now() < deadline) {
        DWORD available = 0;
        // Peeking first keeps the deadline: ReadFile on an empty pipe would block for as long as
        // the emulator stays silent. The peek fails once the last write end is closed and nothing
        // is left to read.
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
        if (available == 0) {
            // This wait is both the pause between polls and the test for an emulator that has
            // ended.
            if (::WaitForSingleObject(process, 5) == WAIT_OBJECT_0) return false;
            continue;
        }
        char buffer[512];
        DWORD n = 0;
        // One pass takes at most 512 bytes: with 700 waiting, the first takes 512 and the next the
        // other 188. A line may therefore come in pieces, which pending joins.
        if (!::ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &n, nullptr) ||
            n == 0)
            return false;
        pending.append(buffer, n);
        everything.append(buffer, n);
        if (EmulatorProcess::ReadyLine(pending, ready)) return true;
    }
    return false;
}

}  // namespace

void EmulatorProcess::LinkTransportInto(const std::string& folder) {
    // Makes a real copy, not a link. A copy left by an earlier call is replaced, and a failure
    // throws filesystem_error.
    std::filesystem::copy_file(std::filesystem::path(fw::Wide(BinaryFolder())) / TransportFile(),
                               std::filesystem::path(fw::Wide(folder)) / TransportFile(),
                               std::filesystem::copy_options::overwrite_existing);
}

// If the process starts but gives no READY line within 10 seconds, this returns false with
// process_ and pid_ already set, so Stop is still needed to end it. args must not be empty, since
// its first element names the program.
bool EmulatorProcess::Launch(const std::vector<std::string>& args, const std::string& errPath,
                             std::string& ready, std::string& failure) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        failure = "pipe: " + fw::SystemErrorText(static_cast<int>(::GetLastError()));
        return false;
    }
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // FILE_SHARE_READ lets this process read the file further down while the emulator may still
    // have it open for writing.
    const HANDLE err = ::CreateFileW(fw::Wide(errPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE in = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, OPEN_EXISTING, 0, nullptr);
    std::wstring commandLine;
    for (const std::string& a : args)
        commandLine += (commandLine.empty() ? L"" : L" ") + fw::QuotedArgument(fw::Wide(a));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = writeEnd;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // The command line is passed as a writable buffer because CreateProcessW may change it.
    const BOOL started =
        ::CreateProcessW(fw::Wide(args.front()).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                         CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process);
    // Saved at once, as the calls below may overwrite the last error. The write end is then closed
    // here too: while this process held it, the pipe would never report that the emulator had
    // gone.
    const DWORD startError = ::GetLastError();
    ::CloseHandle(writeEnd);
    if (err != INVALID_HANDLE_VALUE) ::CloseHandle(err);
    if (in != INVALID_HANDLE_VALUE) ::CloseHandle(in);
    if (!started) {
        ::CloseHandle(readEnd);
        failure = fw::SystemErrorText(static_cast<int>(startError));
        return false;
    }
    ::CloseHandle(process.hThread);
    process_ = process.hProcess;
    pid_ = process.dwProcessId;
    std::string everything;
    const bool ok =
        ReadUntilReady(readEnd, process.hProcess, ready, everything, std::chrono::seconds(10));
    ::CloseHandle(readEnd);
    if (!ok) {
        std::ifstream errFile(std::filesystem::path(fw::Wide(errPath)));
        std::stringstream text;
        text << errFile.rdbuf();
        failure = everything + text.str();
    }
    return ok;
}

// A zero timeout only polls: WAIT_TIMEOUT means the process has not ended yet.
bool EmulatorProcess::Running() const {
    return process_ && ::WaitForSingleObject(static_cast<HANDLE>(process_), 0) == WAIT_TIMEOUT;
}

// The emulator waits on a named event of its own (Windows has no SIGUSR1).
bool EmulatorProcess::AskForState() {
    // The process id in the name picks out this emulator when several run. The event is opened,
    // not created, so the call returns false while no such event exists.
    const std::wstring name = L"Local\\kront-emu-state-" + std::to_wstring(pid_);
    const HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
    if (!event) return false;
    const bool set = ::SetEvent(event) != 0;
    ::CloseHandle(event);
    return set;
}

void EmulatorProcess::Stop() {
    // TerminateProcess only begins the end; the wait of up to 5 seconds lets the process close its
    // files before ForgetFolder runs. With process_ cleared, a second Stop goes straight to
    // ForgetFolder.
    if (process_) {
        const HANDLE process = static_cast<HANDLE>(process_);
        ::TerminateProcess(process, 1);
        ::WaitForSingleObject(process, 5000);
        ::CloseHandle(process);
        process_ = nullptr;
        pid_ = -1;
    }
    ForgetFolder();
}

}  // namespace testsupport
