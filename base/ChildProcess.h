// Starting another program as a child process, watching it and ending it.
// Programs are always started directly with an argument list, never through
// a shell, so no character of a path or argument has a meaning of its own.
// No Qt here.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

using ProcessId = std::int64_t;
inline constexpr ProcessId kNoProcess = -1;

// The program file for a name: a path (with a separator) is taken as it is
// when it names an executable file; a bare name is looked up in the folders
// of PATH (the current folder is never searched). Empty when none is found.
std::string FindProgram(const std::string& nameOrPath);

// 0 when this process may read the file, else the system's error code
// (errno here, GetLastError() on Windows): the "not found" code for a
// missing one, "access denied" for one it may not read.
int FileReadError(const std::string& path);

class CChildProcess {
public:
    CChildProcess() = default;
    // A child still running is ended (Terminate with the default grace), so
    // none is left behind.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    static constexpr std::chrono::milliseconds kDefaultGrace{1000};

    // Starts program (a path, as FindProgram gives it) with the arguments,
    // its input from the null device, in a process group of its own. 0, or
    // the system's error code when it could not be started. A child of an
    // earlier start that still runs is ended first.
    int Start(const std::string& program, const std::vector<std::string>& arguments);

    // Whether the child of the last start still runs; one that has ended is
    // reaped and forgotten here.
    bool IsRunning();

    // Asks the child (here: its process group, SIGTERM) to end, waits up to
    // grace for it, then ends it by force (SIGKILL) and reaps it. Nothing
    // when no child runs.
    void Terminate(std::chrono::milliseconds grace = kDefaultGrace);

    ProcessId Id() const { return m_id; }  // kNoProcess: none, or gone and reaped

private:
    void Forget();

    ProcessId m_id = kNoProcess;
#ifdef _WIN32
    void* m_handle = nullptr;  // the process's HANDLE
#endif
};

}  // namespace fw
