// Runs the real main window modally on the offscreen platform with the
// engine on a scripted transport and meter, a recording message-box
// presenter and a settings file of its own.
//
//   MainWindowHarness h;
//   h.meter.LoadDefaults(21);
//   h.Run([&](TestMainDlg& dlg) { h.Search(dlg); ... });
#pragma once

#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "mainwnd/MainDlg.h"
#include "tests/support/ScriptedMeter.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TempFolder.h"

#include <QColor>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The main window with its protected handlers reachable from tests.
class TestMainDlg : public CMainDlg {
public:
    using CMainDlg::OnTimer;
    using CMainDlg::PlaceActivityLamps;

    // Whether the window ended its own run (the cancel result).
    bool closed = false;

protected:
    void OnCancel() override
    {
        closed = true;
        CMainDlg::OnCancel();
    }
};

class MainWindowHarness {
public:
    MainWindowHarness();
    ~MainWindowHarness();

    // Opens the window, swaps the scripted transport in once it is up (the
    // window's own attempt to load Transport.so from the empty program
    // folder has failed by then, and its message is dropped), runs body and
    // closes the window if body left it open. Other dialogs opening inside
    // are given to the handler set with OnDialog, which must end them, or
    // else cancelled.
    void Run(const std::function<void(TestMainDlg&)>& body);
    // A second opening of the same program on the same settings file.
    void RunAgain(const std::function<void(TestMainDlg&)>& body) { Run(body); }
    void OnDialog(int templateId, std::function<void(fw::CDialog&)> handler);

    // A device search on the scripted meter, waited for to its end
    // (fields filled and the controls' timer applied).
    void Search(TestMainDlg& dlg);
    // Waits until the job that a command started has ended and its controls
    // state is applied.
    void WaitForJobEnd(TestMainDlg& dlg);

    // Boxes shown since the window opened, as "caption|text".
    std::vector<std::string> Boxes() const;
    int CountBoxes(const std::string& text) const;

    std::string SettingsFile() const { return m_settingsFile; }
    std::string ProgramFolder() const { return programDir.empty() ? m_folder.Path().string() : programDir; }

    test_support::ScriptedTransport transport;
    test_support::ScriptedMeter meter;
    std::shared_ptr<fw::CRecordingPresenter> presenter = std::make_shared<fw::CRecordingPresenter>();
    // Applied to each window before it runs.
    int shutdownPauseMs = 0;
    // False: the window keeps what it loaded itself from programDir (the
    // real Transport.so when programDir is the build's bin folder).
    bool useScriptedTransport = true;
    std::string programDir;    // empty: an empty folder of the harness

private:
    testsupport::TempFolder m_folder;
    std::string m_settingsFile;
    std::map<int, std::function<void(fw::CDialog&)>> m_handlers;
};

// Small readers of what the window shows.
std::string Text(fw::CDialog& dlg, int id);   // UTF-8
QColor Background(fw::CDialog& dlg, int id);
bool Enabled(fw::CDialog& dlg, int id);
