#include "report/HelpViewer.h"

#include "framework/WinApp.h"
#include "report/SystemMessage.h"

#include <QString>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace report {
namespace {

constexpr auto kEndGrace = std::chrono::seconds(1);
constexpr auto kEndPoll = std::chrono::milliseconds(10);

bool IsExecutableFile(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

std::string SearchPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;   // the current folder is never searched
        const std::string candidate = dir + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
    }
    return {};
}

// Starts program with the one argument in a process group of its own, its
// input from /dev/null. 0 or the error number.
int Spawn(const std::string& program, const std::string& argument, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);

    std::string arg0 = program, arg1 = argument;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

}  // namespace

std::string HelpFilePath(const std::string& exePath) {
    const std::size_t cut = exePath.find_last_of(fw::kPathSeparators);
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    std::string name = exePath.substr(nameStart);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    name += ".chm";
    return exePath.substr(0, nameStart) + QString::fromStdString(name).toLower().toStdString();
}

CHelpViewer::CHelpViewer() : m_viewers(DefaultViewers()) {}

CHelpViewer::CHelpViewer(std::vector<std::string> viewers) : m_viewers(std::move(viewers)) {}

CHelpViewer::~CHelpViewer() { EndViewer(); }

std::vector<std::string> CHelpViewer::DefaultViewers() { return {"xchm", "xdg-open"}; }

std::string CHelpViewer::FindViewer() const {
    for (const std::string& viewer : m_viewers) {
        if (viewer.find('/') != std::string::npos) {
            if (IsExecutableFile(viewer)) return viewer;
        } else if (std::string found = SearchPath(viewer); !found.empty()) {
            return found;
        }
    }
    return {};
}

bool CHelpViewer::IsRunning() {
    if (m_pid <= 0) return false;
    int status = 0;
    const pid_t result = ::waitpid(m_pid, &status, WNOHANG);
    if (result == 0) return true;
    m_pid = -1;   // ended (and reaped now), or no longer our child
    return false;
}

void CHelpViewer::ShowHelp(fw::CDialog* owner, const std::string& exePath) {
    if (IsRunning()) return;
    const std::string helpFile = HelpFilePath(exePath);
    if (::access(helpFile.c_str(), R_OK) != 0) {
        ShowSystemError(owner, errno);
        return;
    }
    const std::string viewer = FindViewer();
    if (viewer.empty()) {
        ShowSystemError(owner, ENOENT);
        return;
    }
    pid_t pid = -1;
    if (const int error = Spawn(viewer, helpFile, pid); error != 0) {
        ShowSystemError(owner, error);
        return;
    }
    m_pid = pid;
    ++m_launches;
}

void CHelpViewer::EndViewer() {
    if (!IsRunning()) return;
    ::kill(-m_pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + kEndGrace;
    while (IsRunning() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kEndPoll);
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

}  // namespace report
