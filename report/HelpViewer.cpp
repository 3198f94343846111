#include "report/HelpViewer.h"

#include "framework/WinApp.h"
#include "report/SystemMessage.h"

#include <QString>

#include <cerrno>

namespace report {

std::string HelpFilePath(const std::string& exePath) {
    const std::size_t cut = exePath.find_last_of(fw::kPathSeparators);
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    std::string name = exePath.substr(nameStart);
    const std::size_t dot = name.rfind('.');
    // A leading dot is part of the name, not an extension: ".tool" gives ".tool.chm", while
    // "/opt/App/Talvik.EXE" gives "/opt/App/talvik.chm".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    name += ".chm";
    return exePath.substr(0, nameStart) + QString::fromStdString(name).toLower().toStdString();
}

CHelpViewer::CHelpViewer() : m_viewers(DefaultViewers()) {}

CHelpViewer::CHelpViewer(std::vector<std::string> viewers) : m_viewers(std::move(viewers)) {}

CHelpViewer::~CHelpViewer() { EndViewer(); }

std::string CHelpViewer::FindViewer() const {
    for (const std::string& viewer : m_viewers)
        if (std::string found = fw::FindProgram(viewer); !found.empty()) return found;
    return {};
}

bool CHelpViewer::IsRunning() { return m_viewer.IsRunning(); }

void CHelpViewer::ShowHelp(fw::CDialog* owner, const std::string& exePath) {
    if (IsRunning()) return;
    const std::string helpFile = HelpFilePath(exePath);
    if (const int error = fw::FileReadError(helpFile); error != 0) {
        ShowSystemError(owner, error);
        return;
    }
    const std::string viewer = FindViewer();
    if (viewer.empty()) {
        ShowSystemError(owner, ENOENT);
        return;
    }
    if (const int error = m_viewer.Start(viewer, {helpFile}); error != 0) {
        ShowSystemError(owner, error);
        return;
    }
    // Reached only after a successful start, so failed attempts are not counted.
    ++m_launches;
}

void CHelpViewer::EndViewer() { m_viewer.Terminate(std::chrono::seconds(1)); }

}  // namespace report
