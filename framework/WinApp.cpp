/*
 * Registers the application object and takes it from start-up to exit code. The executable path is
 * the root of the other values: the name cut from it selects the profile file, so Run settles the
 * path, then the profile, and only then calls InitInstance.
 */
#include "framework/WinApp.h"

#include "base/Profile.h"
#include "base/ProgramPath.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

namespace fw {
namespace {
CWinApp* g_app = nullptr;
}

std::string CutAtLastSeparator(std::string_view path) {
    const std::size_t pos = path.find_last_of(kPathSeparators);
    return std::string(pos == std::string_view::npos ? path : path.substr(0, pos));
}

std::string ExecutableBaseName(std::string_view path) {
    const std::size_t sep = path.find_last_of(kPathSeparators);
    std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
    const std::size_t dot = name.find_last_of('.');
    // The dot > 0 test keeps a name such as ".run" whole; "a.b.c" becomes "a.b".
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

std::string CurrentExecutablePath() {
    if (std::string path = SystemExecutablePath(); !path.empty()) return path;
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath().toStdString();
    return {};
}

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
    // A newer object may have taken the pointer over; it must stay registered.
    if (g_app == this) g_app = nullptr;
}

CWinApp* CWinApp::Get() { return g_app; }

void CWinApp::SetExePath(std::string path) {
    m_exePath = std::move(path);
    m_appName = ExecutableBaseName(m_exePath);
}

std::string CWinApp::ProfilePath() const { return DefaultProfilePath(m_appName); }

int CWinApp::Run(int argc, char** argv) {
    // QApplication keeps a reference to argc for its whole life.
    static int s_argc = 0;
    s_argc = argc;
    std::unique_ptr<QApplication> app;
    // Owned by this function, so a QApplication made here lives until ExitInstance has returned;
    // an existing one is left alone.
    if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(s_argc, argv);
    if (m_exePath.empty()) SetExePath(CurrentExecutablePath());
    SetProfilePath(ProfilePath());
    InitInstance();
    return ExitInstance();
}

}  // namespace fw
