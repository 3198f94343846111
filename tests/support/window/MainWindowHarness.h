// Runs the real main window modally on the offscreen platform, with a
// recording message-box presenter and a program folder of its own (the
// settings file in it). The engine talks either to the scripted transport
// and meter (in-process) or, after UseRealTransport, to the meter emulator
// through the real Transport.so on 127.0.0.1 or a pty.
//
//   MainWindowHarness h;
//   h.meter.LoadDefaults(21);
//   h.Run([&](TestMainDlg& dlg) {
//       h.Search(dlg);
//       h.OpenWindow(dlg, IDC_INDICATION, res::IDD_INDICATION, [&](fw::CDialog& d) { ... });
//   });
//
// Dialogs opening inside the run go to the step queued with OnNextDialog,
// else to the handler set with OnDialog; either must end its dialog. Any
// other dialog is cancelled and counted (Unexpected).
#pragma once

#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "mainwnd/MainDlg.h"
#include "res/ResourceIds.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/ScriptedMeter.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TempFolder.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The main window with its protected handlers reachable from tests.
class TestMainDlg : public CMainDlg {
public:
    using CMainDlg::NetAddressAccepted;
    using CMainDlg::OnTimer;
    using CMainDlg::PlaceActivityLamps;
    using CMainDlg::ShowCoefficients;
    using CMainDlg::ShowIndication;
    using CMainDlg::ShowModes;

    // Whether the window ended its own run (the cancel result).
    bool closed = false;

    // Every text the readout box was given, in order (any thread).
    std::vector<std::string> ReadoutTexts() const {
        std::lock_guard lock(m_readoutLock);
        return m_readouts;
    }

protected:
    void SetControlText(int controlId, const std::string& text) override {
        if (controlId == res::maindlg::IDC_READOUT) {
            std::lock_guard lock(m_readoutLock);
            m_readouts.push_back(text);
        }
        CMainDlg::SetControlText(controlId, text);
    }

    void OnCancel() override {
        closed = true;
        CMainDlg::OnCancel();
    }

private:
    mutable std::mutex m_readoutLock;
    std::vector<std::string> m_readouts;
};

// A node of NodeBase.dat as a test writes it (names and types in UTF-8).
struct DemoDevice {
    std::string name;
    std::string netNumber;
    std::string ipAddress;
    std::string ipPort;
};

struct DemoNode {
    std::string name;
    std::string type;  // "прямое", "модем", "IP network(TCP)"...
    std::string phone;
    std::vector<DemoDevice> devices;
};

class MainWindowHarness {
public:
    using Step = std::function<void(fw::CDialog&)>;

    MainWindowHarness();
    ~MainWindowHarness();
    MainWindowHarness(const MainWindowHarness&) = delete;
    MainWindowHarness& operator=(const MainWindowHarness&) = delete;

    // ---- the program folder
    std::string ProgramFolder() const { return m_folder.Path().string(); }
    std::string SettingsFile() const { return m_settingsFile; }
    // The window loads the real Transport.so (linked into the program
    // folder from the build) instead of getting the scripted transport.
    void UseRealTransport();
    // NodeBase.dat in the program folder.
    void WriteBase(const std::vector<DemoNode>& nodes);
    // One node "Узел" reaching 127.0.0.1 at port over TCP or UDP (type),
    // with one device "Счетчик" of network number 1.
    void WriteIpBase(const std::string& type, uint16_t port);
    // Transport.ini [Ports] COMn=path.
    void MapPort(int comm, const std::string& path);
    // Starts the emulator; fails the test when it does not come up.
    void StartEmulator(const testsupport::EmulatorOptions& options);

    // ---- the run
    // Opens the window (the scripted transport swapped in once it is up:
    // the window's own attempt to load Transport.so from the empty program
    // folder has failed by then, and its message is dropped), runs body and
    // closes the window if body left it open.
    void Run(const std::function<void(TestMainDlg&)>& body);
    // A second opening of the same program on the same settings file.
    void RunAgain(const std::function<void(TestMainDlg&)>& body) { Run(body); }
    void OnDialog(int templateId, Step handler);
    void OnNextDialog(int templateId, Step step);
    // Dialogs cancelled for want of a step or handler.
    int Unexpected() const { return m_unexpected; }

    // ---- inside the body
    // A device search, waited for to its end (fields filled and the
    // controls' timer applied); FindMeter also requires the meter found.
    void Search(CMainDlg& dlg);
    void FindMeter(CMainDlg& dlg);
    // Whether the worker has no job pending or running and the controls'
    // state is applied, within the time.
    bool WaitIdle(CMainDlg& dlg, int timeoutMs = 10000);
    // The same, failing the test when it does not come.
    void WaitForJobEnd(CMainDlg& dlg);
    // "База узлов учета...": picks node / device in the node base window and
    // presses OK; returns whether it could.
    bool ChooseDevice(CMainDlg& dlg, const std::string& node, const std::string& device);
    bool ChooseAndWait(CMainDlg& dlg, const std::string& node, const std::string& device);
    // "Пароль": types the password into its window, presses OK and waits
    // for it to be sent.
    bool EnterPassword(CMainDlg& dlg, const std::string& password);
    // Pastes text into a value field and presses its write button, then
    // waits for the write.
    bool WriteField(CMainDlg& dlg, int fieldId, int buttonId, const std::string& text);
    // Clicks the main window's button that opens a window of the template;
    // step runs once that window is up and must end it (unless the window
    // ends itself). Returns how the window ended; a window still open after
    // step is cancelled and counted as a failure.
    int OpenWindow(CMainDlg& dlg, int buttonId, int templateId, const Step& step);
    // The window of the template as last opened (nullptr before that).
    fw::CDialog* Window(int templateId) const;

    // ---- what happened
    // Boxes shown since the window opened: "caption|text", texts alone, and
    // how many had this text.
    std::vector<std::string> Boxes() const;
    std::vector<std::string> BoxTexts() const;
    int CountBoxes(const std::string& text) const;
    // Values the scripted meter received for param, in order.
    std::vector<std::vector<uint8_t>> WritesOf(uint16_t param) const;
    // Bodies of the requests sent since the mark (the scripted transport's count).
    std::size_t Mark() const { return transport.ExchangeCount(); }
    std::vector<std::vector<uint8_t>> BodiesSince(std::size_t mark) const;
    // Parameter numbers of the requests the emulator received, in order
    // ('f' reads and 'e' writes when letter is given).
    std::vector<int> Requests(char letter = 0) const;

    test_support::ScriptedTransport transport;
    test_support::ScriptedMeter meter;
    testsupport::EmulatorProcess emulator;
    std::shared_ptr<fw::CRecordingPresenter> presenter =
        std::make_shared<fw::CRecordingPresenter>();
    // Applied to each window before it runs.
    int shutdownPauseMs = 0;

private:
    void OnNestedDialog(fw::CDialog& d, int templateId);

    testsupport::TempFolder m_folder;
    std::string m_settingsFile;
    bool m_scriptedTransport = true;
    std::map<int, Step> m_handlers;
    std::map<int, std::deque<Step>> m_nextSteps;
    std::map<int, fw::CDialog*> m_windows;
    int m_unexpected = 0;
};

// Small readers of what a window shows.
std::string Text(fw::CDialog& dlg, int id);  // UTF-8
QColor Background(fw::CDialog& dlg, int id);
bool Enabled(fw::CDialog& dlg, int id);
// The window is on screen (an ended run hides it at once, before it is
// destroyed).
bool IsUp(fw::CDialog& window);
// Writes a picture for people to look at (PNG), aside and renamed so that a
// viewer never sees half a file; fails the test when it cannot.
void SaveScreen(const QImage& image, const std::string& folder, const std::string& name);

// Request bodies as the transport gets them: 'f', parameter (high byte
// first), 0, value length; 'e', parameter, 0, length, length, value.
std::vector<uint8_t> ReadBody(uint16_t param, uint8_t length);
std::vector<uint8_t> WriteBody(uint16_t param, const std::vector<uint8_t>& value);
