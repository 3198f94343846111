// Child processes on Windows: CreateProcessW with a quoted command line, a
// close request to the child's windows, then TerminateProcess.
#include "base/ChildProcess.h"

#include "base/ChildProcessSearch.h"
#include "base/WinText.h"

#include <cstdlib>

namespace fw {
namespace search {

const char kListSeparator = ';';
const std::string_view kDefaultSearchPath = "";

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
    if (name.find('.') != std::string::npos) return {};
    const char* pathExt = std::getenv("PATHEXT");
    std::string_view extensions = pathExt && *pathExt ? pathExt : ".COM;.EXE;.BAT;.CMD";
    while (!extensions.empty()) {
        const std::size_t cut = extensions.find(';');
        const std::string candidate = base + std::string(extensions.substr(0, cut));
        if (IsProgramFile(candidate)) return candidate;
        extensions =
            cut == std::string_view::npos ? std::string_view() : extensions.substr(cut + 1);
    }
    return {};
}

}  // namespace search

namespace {

// Asks every top-level window of the process to close, as a user would.
BOOL CALLBACK CloseWindowOf(HWND window, LPARAM processId) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId)) ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

int FileReadError(const std::string& path) {
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
    ::CloseHandle(file);
    return 0;
}

CChildProcess::~CChildProcess() {
    Terminate();
    Forget();
}

int CChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments) {
    Terminate();
    Forget();
    const std::wstring application = Wide(program);
    std::wstring commandLine = fw::QuotedArgument(application);
    for (const std::string& argument : arguments)
        commandLine += L" " + fw::QuotedArgument(Wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process))
        return static_cast<int>(::GetLastError());
    ::CloseHandle(process.hThread);
    m_handle = process.hProcess;
    m_id = static_cast<ProcessId>(process.dwProcessId);
    return 0;
}

bool CChildProcess::IsRunning() {
    if (!m_handle) return false;
    if (::WaitForSingleObject(static_cast<HANDLE>(m_handle), 0) == WAIT_TIMEOUT) return true;
    Forget();
    return false;
}

void CChildProcess::Terminate(std::chrono::milliseconds grace) {
    if (!IsRunning()) return;
    ::EnumWindows(CloseWindowOf, static_cast<LPARAM>(m_id));
    const DWORD waitMs = static_cast<DWORD>(grace.count());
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

}  // namespace fw
