// Child processes on POSIX systems: posix_spawn into a process group of its
// own, SIGTERM to the group, then SIGKILL.
#include "base/ChildProcess.h"

#include "base/ChildProcessSearch.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fw {
namespace search {

const char kListSeparator = ':';
const std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

bool IsProgramFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool HasSeparator(const std::string& name) { return name.find('/') != std::string::npos; }

std::string FindInFolder(const std::string& folder, const std::string& name) {
    const std::string candidate = folder + "/" + name;
    return IsProgramFile(candidate) ? candidate : std::string();
}

}  // namespace search

namespace {

constexpr auto kEndPoll = std::chrono::milliseconds(10);
}  // namespace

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
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int error =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) m_id = pid;
    return error;
}

bool CChildProcess::IsRunning() {
    if (m_id <= 0) return false;
    int status = 0;
    if (::waitpid(static_cast<pid_t>(m_id), &status, WNOHANG) == 0) return true;
    Forget();  // ended (and reaped now), or no longer our child
    return false;
}

void CChildProcess::Terminate(std::chrono::milliseconds grace) {
    if (!IsRunning()) return;
    const pid_t pid = static_cast<pid_t>(m_id);
    ::kill(-pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + grace;
    while (IsRunning() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kEndPoll);
    if (m_id > 0) {
        ::kill(-pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        Forget();
    }
}

void CChildProcess::Forget() { m_id = kNoProcess; }

}  // namespace fw
