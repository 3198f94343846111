// The application object base. One object for the process; Run creates the
// QApplication, binds the settings file to the application name, calls
// InitInstance (which runs the main dialog modally) and returns the process
// exit code.
#pragma once

#include "base/PathSeparators.h"

#include <string>
#include <string_view>

namespace fw {

class CDialog;

// The path cut before its last separator (the separator dropped); a path
// without a separator stays whole.
std::string CutAtLastSeparator(std::string_view path);
// The file name without folder and without its last extension.
std::string ExecutableBaseName(std::string_view path);
// The full path of the running executable (/proc/self/exe here).
std::string CurrentExecutablePath();

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    static CWinApp* Get();  // the one object, or nullptr

    // Creates the QApplication (unless one exists), takes the executable's
    // path, sets the profile file to DefaultProfilePath(AppName()), calls
    // InitInstance and then ExitInstance, whose value it returns.
    int Run(int argc, char** argv);

    const std::string& ExePath() const { return m_exePath; }
    const std::string& AppName() const { return m_appName; }
    std::string ProgramDir() const { return CutAtLastSeparator(m_exePath); }
    std::string ProfilePath() const;

    // For tests and tools: the path as if the executable lay there.
    void SetExePath(std::string path);

    CDialog* m_pMainWnd = nullptr;  // the main window while it runs

protected:
    // Runs the program; false: leave (no message loop of the application).
    virtual bool InitInstance() { return false; }
    virtual int ExitInstance() { return 0; }

private:
    std::string m_exePath;
    std::string m_appName;
};

}  // namespace fw
