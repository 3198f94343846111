/*
 * Finds a program file, starts it and ends it, with one implementation for Windows and one for
 * POSIX. m_id, joined by m_handle on Windows, is the record of the current child: Start sets it,
 * and Forget clears it once the child is known to have ended. IsRunning checks without waiting,
 * and on POSIX it also collects the exit status, so an ended child stays a zombie until IsRunning,
 * Terminate, Start or the destructor is called. Start ends the previous child first, so one object
 * follows one child at a time.
 */
#include "base/ChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <io.h>
#include <filesystem>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

extern char** environ;
#endif

namespace fw {
namespace {

#ifdef _WIN32

constexpr char kListSeparator = ';';
constexpr std::string_view kDefaultSearchPath = "";

std::wstring Wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

bool IsProgramFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HasSeparator(const std::string& name) {
    return name.find_first_of("\\/") != std::string::npos;
}

// A bare name without an extension is tried with each of PATHEXT's.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    const std::string base = folder + "\\" + name;
    if (IsProgramFile(base)) return base;
    // A dot anywhere in the name counts as an extension, so PATHEXT is not tried for it.
    if (name.find('.') != std::string::npos) return {};
    const char* pathExt = std::getenv("PATHEXT");
    std::string_view extensions = pathExt && *pathExt ? pathExt : ".COM;.EXE;.BAT;.CMD";
    while (!extensions.empty()) {
        const std::size_t cut = extensions.find(';');
        // With the default list, base "C:\tools\view" is tried as view.COM, view.EXE, view.BAT and
        // view.CMD, in that order.
        const std::string candidate = base + std::string(extensions.substr(0, cut));
        if (IsProgramFile(candidate)) return candidate;
        extensions =
            cut == std::string_view::npos ? std::string_view() : extensions.substr(cut + 1);
    }
    return {};
}

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
std::wstring Quoted(const std::wstring& argument) {
    // An empty argument needs the quotes too, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special just before a quote: there each is doubled and one more escapes
        // the quote, so one backslash and a quote become three backslashes and a quote. Before any
        // other character they are written as counted.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // Backslashes at the end meet the closing quote, so they are doubled to keep it from being
    // escaped: the tail of "C:\my dir\" gets two.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// Asks every top-level window of the process to close, as a user would.
BOOL CALLBACK CloseWindowOf(HWND window, LPARAM processId) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId)) ::PostMessageW(window, WM_CLOSE, 0, 0);
    // TRUE keeps the enumeration going, since a process may own several top-level windows.
    return TRUE;
}

#else

constexpr auto kEndPoll = std::chrono::milliseconds(10);
constexpr char kListSeparator = ':';
constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

bool IsProgramFile(const std::string& path) {
    struct stat info {};
    // Folders can carry the execute bit as well, so the regular-file test is needed beside access.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool HasSeparator(const std::string& name) { return name.find('/') != std::string::npos; }

std::string FindInFolder(const std::string& folder, const std::string& name) {
    const std::string candidate = folder + "/" + name;
    return IsProgramFile(candidate) ? candidate : std::string();
}

#endif

}  // namespace

std::string FindProgram(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return {};
    if (HasSeparator(nameOrPath)) return IsProgramFile(nameOrPath) ? nameOrPath : std::string();
    const char* path = std::getenv("PATH");
    std::string_view folders = path && *path ? std::string_view(path) : kDefaultSearchPath;
    while (!folders.empty()) {
        const std::size_t cut = folders.find(kListSeparator);
        const std::string folder(folders.substr(0, cut));
        // The rest of the list is cut off before the empty-entry test, so continue still moves
        // forward.
        folders = cut == std::string_view::npos ? std::string_view() : folders.substr(cut + 1);
        if (folder.empty()) continue;  // the current folder is never searched
        if (std::string found = FindInFolder(folder, nameOrPath); !found.empty()) return found;
    }
    return {};
}

#ifdef _WIN32

int FileReadError(const std::string& path) {
    return ::_waccess(Wide(path).c_str(), 4) == 0 ? 0 : errno;
}

CChildProcess::~CChildProcess() {
    Terminate();
    Forget();
}

int CChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments) {
    Terminate();
    // Terminate returns early when no child runs; this makes sure no old handle is left before a
    // new one is stored.
    Forget();
    const std::wstring application = Wide(program);
    // By convention the first word of the command line is the program itself; the arguments follow
    // it.
    std::wstring commandLine = Quoted(application);
    for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. FALSE
    // keeps this process's handles from being inherited.
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process))
        return static_cast<int>(::GetLastError());
    ::CloseHandle(process.hThread);
    // The process handle stays open for later waits, and while it is open Windows does not give
    // the process id to another process.
    m_handle = process.hProcess;
    m_id = static_cast<ProcessId>(process.dwProcessId);
    return 0;
}

bool CChildProcess::IsRunning() {
    if (!m_handle) return false;
    // A wait of 0 ms only asks for the state: a timeout means the process has not ended.
    if (::WaitForSingleObject(static_cast<HANDLE>(m_handle), 0) == WAIT_TIMEOUT) return true;
    Forget();
    return false;
}

void CChildProcess::Terminate(std::chrono::milliseconds grace) {
    if (!IsRunning()) return;
    ::EnumWindows(CloseWindowOf, static_cast<LPARAM>(m_id));
    const DWORD waitMs = static_cast<DWORD>(grace.count());
    // Entered when the grace has run out; the second wait lets the forced end complete before the
    // handle is closed.
    if (::WaitForSingleObject(static_cast<HANDLE>(m_handle), waitMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(static_cast<HANDLE>(m_handle), 1);
        ::WaitForSingleObject(static_cast<HANDLE>(m_handle), INFINITE);
    }
    Forget();
}

void CChildProcess::Forget() {
    if (m_handle) ::CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    m_id = kNoProcess;
}

#else

int FileReadError(const std::string& path) { return ::access(path.c_str(), R_OK) == 0 ? 0 : errno; }

CChildProcess::~CChildProcess() { Terminate(); }

int CChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments) {
    Terminate();
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child starts with no signal blocked, whatever this thread blocks.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Group 0 means a new group whose id is the child's own pid, which is what lets Terminate
    // signal the whole group through -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    // The pointers are taken after texts is complete, because a later insertion could move the
    // strings. texts has to outlive the posix_spawn call.
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int error =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error code directly rather than through errno; on failure pid means
    // nothing and m_id stays kNoProcess.
    if (error == 0) m_id = pid;
    return error;
}

bool CChildProcess::IsRunning() {
    if (m_id <= 0) return false;
    int status = 0;
    // With WNOHANG, 0 means the child exists and has not changed state; its pid or -1 means there
    // is nothing left to watch.
    if (::waitpid(static_cast<pid_t>(m_id), &status, WNOHANG) == 0) return true;
    Forget();  // ended (and reaped now), or no longer our child
    return false;
}

void CChildProcess::Terminate(std::chrono::milliseconds grace) {
    if (!IsRunning()) return;
    // Kept in a local because IsRunning resets m_id as soon as it sees the child gone.
    const pid_t pid = static_cast<pid_t>(m_id);
    ::kill(-pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + grace;
    while (IsRunning() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kEndPoll);
    // m_id is still set only when the grace ran out. The child has not been reaped then, so its
    // pid can't have passed to another process.
    if (m_id > 0) {
        ::kill(-pid, SIGKILL);
        // This wait blocks until the killed child is collected, so no zombie remains.
        int status = 0;
        ::waitpid(pid, &status, 0);
        Forget();
    }
}

void CChildProcess::Forget() { m_id = kNoProcess; }

#endif

}  // namespace fw
