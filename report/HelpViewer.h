// The "HELP" button (control 57670 of the main window): the program's
// compiled HTML help file in a viewer of its own, at most one at a time.
//
// The viewer is a child process: the first CHM viewer found among the
// configured programs (by default "xchm", then the desktop's open action
// "xdg-open"; "hh", Windows' HTML Help, on Windows), started directly — never
// through a shell — with the help file's path as its one argument. Its process is remembered until
// the next launch; while it runs, another click does nothing.
//
// The main window keeps one object for the whole run and calls:
//     report::CHelpViewer m_helpViewer;                       // member
//     void CMainDlg::ShowHelp() {
//         m_helpViewer.ShowHelp(this, fw::CurrentExecutablePath());
//     }
// and at shutdown (its destructor does the same):
//     m_helpViewer.EndViewer();
// A viewer still open is ended then; one the user has closed is left alone.
//
// Note: "xdg-open" hands the file to the desktop and ends at once, so with
// it a later click cannot tell that a viewer is still open, and shutdown
// cannot end it; a CHM viewer started directly is watched and ended.
#pragma once

#include "base/ChildProcess.h"

#include <string>
#include <vector>

namespace fw {
class CDialog;
}

namespace report {

// The executable's path with its file name's extension replaced by ".chm"
// (appended when it has none) and the file name in lower case; the folder
// is kept as it is, since folder names are case-sensitive here.
std::string HelpFilePath(const std::string& exePath);

class CHelpViewer {
public:
    // Viewer programs tried in order: a name is looked up in PATH, a path
    // (with a '/') is used as it is.
    CHelpViewer();
    explicit CHelpViewer(std::vector<std::string> viewers);
    ~CHelpViewer();
    CHelpViewer(const CHelpViewer&) = delete;
    CHelpViewer& operator=(const CHelpViewer&) = delete;

    static std::vector<std::string> DefaultViewers();

    // The command. Nothing when the last viewer still runs. Otherwise the
    // help file is opened in the first viewer found; a missing or unreadable
    // help file, no viewer program, or a failed start shows the system's
    // text for the error ("Информация", information icon, owned by owner)
    // and starts nothing.
    void ShowHelp(fw::CDialog* owner, const std::string& exePath);

    // Whether the viewer of the last launch is still running.
    bool IsRunning();
    // Ends the viewer of the last launch if it still runs (asked first, then
    // by force when it has not gone within a second).
    void EndViewer();

    // fw::kNoProcess: none, or gone and reaped.
    fw::ProcessId LastProcess() const { return m_viewer.Id(); }
    int Launches() const { return m_launches; }

private:
    // The first viewer program found; empty when none.
    std::string FindViewer() const;

    std::vector<std::string> m_viewers;
    fw::CChildProcess m_viewer;
    int m_launches = 0;
};

}  // namespace report
