// The real main window on the offscreen platform, in a program folder of the
// test's own (Transport.so linked in from the build, NodeBase.dat and
// Transport.ini written by the test, the settings file beside them), against
// the meter emulator on 127.0.0.1 or a pty.
//
// A test body runs inside the main window's modal run; nested windows (node
// base, password, message boxes) are answered by the script and the
// recording presenter.
#pragma once

#include "framework/Cp1251.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/Profile.h"
#include "framework/TestDriver.h"
#include "mainwnd/MainDlg.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace commtest {

struct DemoDevice {
    std::string name;        // UTF-8
    std::string netNumber;
    std::string ipAddress;
    std::string ipPort;
};

struct DemoNode {
    std::string name;        // UTF-8
    std::string type;        // UTF-8 connection type text: "прямое", "модем", "IP network(TCP)"...
    std::string phone;
    std::vector<DemoDevice> devices;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string ProgramDir() const { return folder.Path().string(); }

    // NodeBase.dat in the program folder.
    void WriteBase(const std::vector<DemoNode>& nodes);
    // One node "Узел" reaching the emulator over TCP or UDP at its port, with
    // one device "Счетчик" of network number 1.
    void WriteIpBase(const std::string& type, uint16_t port);
    // Transport.ini [Ports] COMn=path.
    void MapPort(int comm, const std::string& path);
    // Starts the emulator; fails the test when it does not come up.
    void StartEmulator(const testsupport::EmulatorOptions& options);

    // Runs the main window; body runs once it is up, then the window closes.
    void RunMain(const std::function<void(CMainDlg&)>& body);

    // ---- inside the body
    // "База узлов учета...": picks node/device in the node base window and
    // presses OK; returns whether the menu command was given.
    bool ChooseDevice(CMainDlg& dlg, const std::string& node, const std::string& device);
    // Waits until the worker has no job pending or running.
    bool WaitIdle(CMainDlg& dlg, int timeoutMs = 10000);
    // Chooses the device and waits for the end of the search.
    bool ChooseAndWait(CMainDlg& dlg, const std::string& node, const std::string& device);
    // "Пароль": types the password into the password window and presses OK,
    // then waits for the password to be sent.
    bool EnterPassword(CMainDlg& dlg, const std::string& password);
    // Types text into a value field (replacing it) and presses its write button.
    bool WriteField(CMainDlg& dlg, int fieldId, int buttonId, const std::string& text);

    // Texts of the message boxes shown so far.
    std::vector<std::string> BoxTexts() const;
    // Parameter numbers of the requests the emulator received, in order
    // ('f' reads and 'e' writes when letter is given).
    std::vector<int> Requests(char letter = 0) const;

    testsupport::TempFolder folder;
    testsupport::EmulatorProcess emulator;
    std::shared_ptr<fw::CRecordingPresenter> presenter;
    std::unique_ptr<fw::test::CModalScript> script;
};

// UTF-8 text of a window control.
std::string Text(CMainDlg& dlg, int id);

}  // namespace commtest
