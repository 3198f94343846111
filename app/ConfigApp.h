// CConfigApp: the application object. It prepares the process, runs the main
// window modally and ends the program when the window closes; there is no
// message loop of its own after that.
#pragma once

#include "app/DataFolders.h"
#include "framework/WinApp.h"

#include <memory>
#include <string>

class CMainDlg;

class CConfigApp : public fw::CWinApp {
public:
    CConfigApp();
    ~CConfigApp() override;

    // The one application object of the process, or nullptr.
    static CConfigApp* Instance() { return dynamic_cast<CConfigApp*>(fw::CWinApp::Get()); }

    // The main window; set just before its modal run and valid until the
    // window object is destroyed. The settings dialogs and the engine's
    // worker reach the main window through it.
    CMainDlg* m_pMainDlg = nullptr;

    // The executable's folder without a trailing separator; empty until
    // start-up sets it.
    const std::string& ProgramDir() const { return m_programDir; }
    // The folder of NodeBase.dat (app/DataFolders.h); set at start-up.
    const std::string& NodeBaseDir() const { return m_nodeBaseDir; }

    // Tells whether the program folder may be written; tests replace it,
    // since a read-only folder does not stop root.
    app::FolderCheck IsFolderWritable = app::FolderIsWritable;

protected:
    bool InitInstance() override;

private:
    std::string m_programDir;
    std::string m_nodeBaseDir;
};
