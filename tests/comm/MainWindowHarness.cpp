/*
 * Drives the real main window for the tests of the MainWindowTest fixture. SetUp gives each test
 * its own program folder, settings file, presenter and script; the test then writes a node base or
 * a port map, starts the emulator and hands a body to RunMain. Inside the body, the helpers
 * register the answer to a nested window with the script before they trigger the command that
 * opens it, then wait for the worker where a job follows. What happened is read back afterwards
 * from the presenter's boxes and the emulator's log.
 */
#include "tests/comm/MainWindowHarness.h"

#include "exchange/ChannelSettings.h"
#include "framework/EditControls.h"
#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeList.h"
#include "res/ResourceIds.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace commtest {

namespace {

// The node base records take Windows-1251 text while the tests are written in UTF-8, so names and
// types in test data must be encodable in that code page.
std::string W(const std::string& utf8) { return fw::EncodeCp1251(utf8).value(); }

}  // namespace

std::string Text(CMainDlg& dlg, int id) { return dlg.GetDlgItemText(id); }

void MainWindowTest::SetUp() {
    presenter = std::make_shared<fw::CRecordingPresenter>();
    fw::SetPresenter(presenter);
    script = std::make_unique<fw::test::CModalScript>();
    // This overload throws when the link cannot be made, for instance because the name already
    // exists, so it relies on the folder being new for each test.
    std::filesystem::create_symlink(
        std::filesystem::path(testsupport::EmulatorProcess::BinaryFolder()) / "Transport.so",
        folder.Path() / "Transport.so");
    // Must come before the writes below, which go to whatever settings file is current.
    fw::SetProfilePath(folder / "talvik.INI");
    // One quick attempt per request, so that a meter that stays silent ends
    // the request at once; no polling unless a test turns it on.
    fw::WriteProfileInt(kChannelSection, "NumOfTry", 1);
    fw::WriteProfileInt(kChannelSection, "ErrTimeout", 0);
    fw::WriteProfileInt(kChannelSection, "UseCalcHwTout", 0);
    fw::WriteProfileInt(kChannelSection, "HardwareTout", 500);
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 0);
}

void MainWindowTest::TearDown() {
    script.reset();
    emulator.Stop();
    // The presenter is global to the framework, so the ordinary one is put back; otherwise later
    // windows in the same process would go on reporting to this test's recorder.
    fw::SetPresenter(std::make_shared<fw::CQtPresenter>());
}

// Builds the list in memory and saves it with the program's own writer, so the window loads a file
// in the real format. Only the names and the connection type are converted; phone, network number,
// address and port are passed on unchanged and should be plain ASCII.
void MainWindowTest::WriteBase(const std::vector<DemoNode>& nodes) {
    CNodeList list;
    for (const DemoNode& n : nodes) {
        CNodeRecord* node = list.AddNode();
        node->SetName(W(n.name));
        node->SetConnectionType(W(n.type));
        node->SetPhone(n.phone);
        for (const DemoDevice& d : n.devices) {
            CDeviceRecord device;
            device.SetName(W(d.name));
            device.SetNetNumber(d.netNumber);
            device.SetIpAddress(d.ipAddress);
            device.SetIpPort(d.ipPort);
            node->AddDevice(device);
        }
    }
    const NodeBaseFileResult result =
        nodebase::WriteNodeBaseFile(nodebase::NodeBaseFilePath(ProgramDir()), list);
    // A fatal assertion leaves only this helper, not the test that called it; the test carries on
    // unless it checks HasFatalFailure. The same holds for StartEmulator.
    ASSERT_EQ(result.outcome, NodeBaseFileResult::Outcome::Saved) << result.UserMessage();
}

void MainWindowTest::WriteIpBase(const std::string& type, uint16_t port) {
    WriteBase({{"Узел", type, "", {{"Счетчик", "1", "127.0.0.1", std::to_string(port)}}}});
}

void MainWindowTest::MapPort(int comm, const std::string& path) {
    // Opening truncates the file, so a second call replaces the first mapping instead of adding to
    // it. MapPort(7, "/dev/pts/3") leaves the single entry COM7=/dev/pts/3.
    std::ofstream ini(folder / "Transport.ini", std::ios::binary);
    ini << "[Ports]\r\nCOM" << comm << "=" << path << "\r\n";
}

void MainWindowTest::StartEmulator(const testsupport::EmulatorOptions& options) {
    std::string error;
    ASSERT_TRUE(emulator.Start(options, &error)) << error;
}

void MainWindowTest::RunMain(const std::function<void(CMainDlg&)>& body) {
    CMainDlg dlg;
    dlg.ProgramDir = ProgramDir();
    dlg.ShutdownPauseMs = 0;
    // Registered before DoModal, which does not return until the window has closed. The captured
    // references stay valid because dlg and body outlive that call.
    script->On(res::IDD_MAIN, [&](fw::CDialog& d) {
        body(dlg);
        // Reached even when an ASSERT in the body returns early, since that leaves only the body;
        // without this click the modal run would not end.
        fw::test::Click(d, fw::IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(script->Unexpected(), 0);
}

bool MainWindowTest::ChooseDevice(CMainDlg& dlg, const std::string& node, const std::string& device) {
    bool chosen = false;
    // A device that is not in the tree cancels the window instead of leaving it open, so the menu
    // command can return and the failure is reported below. The result is true only if the command
    // was sent and the item was clicked.
    script->On(res::IDD_NODE_BASE, [&](fw::CDialog& d) {
        const fw::HTREEITEM item = fw::test::FindTreeItem(
            d, res::nodebase::IDC_TREE,
            {QStringLiteral("Все узлы"), QString::fromStdString(node), QString::fromStdString(device)});
        chosen = item && fw::test::ClickTreeItem(d, res::nodebase::IDC_TREE, item);
        fw::test::Click(d, chosen ? fw::IDOK : fw::IDCANCEL);
    });
    const bool sent = fw::test::InvokeMenuCommand(dlg, res::ID_NODE_BASE);
    EXPECT_TRUE(chosen) << "no device " << node << " / " << device << " in the node base";
    return sent && chosen;
}

bool MainWindowTest::WaitIdle(CMainDlg& dlg, int timeoutMs) {
    return fw::test::WaitUntil(
        // Busy falls after the job has started timer 4; the controls' state is
        // applied once that timer has fired.
        [&] { return dlg.WorkerCommand != kWorkerRunJob && dlg.Busy == 0 && !dlg.IsTimerRunning(4); },
        timeoutMs);
}

bool MainWindowTest::ChooseAndWait(CMainDlg& dlg, const std::string& node, const std::string& device) {
    // A failed choice returns false at once, without spending the timeout.
    return ChooseDevice(dlg, node, device) && WaitIdle(dlg);
}

bool MainWindowTest::EnterPassword(CMainDlg& dlg, const std::string& password) {
    script->On(res::IDD_PASSWORD, [&](fw::CDialog& d) {
        fw::test::TypeText(d, res::password::IDC_PASSWORD, password);
        fw::test::Click(d, fw::IDOK);
    });
    return fw::test::Click(dlg, res::maindlg::IDC_PASSWORD) && WaitIdle(dlg);
}

bool MainWindowTest::WriteField(CMainDlg& dlg, int fieldId, int buttonId, const std::string& text) {
    fw::test::PasteText(dlg, fieldId, QString::fromStdString(text));
    // The result covers the click and the wait, not whether the field accepted the text.
    return fw::test::Click(dlg, buttonId) && WaitIdle(dlg);
}

std::vector<std::string> MainWindowTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const fw::MessageBoxRequest& box : presenter->Boxes()) texts.push_back(box.text);
    return texts;
}

// Parses the emulator's log: "RX 01 66 00 09" has 0x66, 'f', as its second byte and gives
// parameter 9. With letter 0 the filter is off and reads and writes come back mixed, in log order.
std::vector<int> MainWindowTest::Requests(char letter) const {
    std::vector<int> numbers;
    for (const std::string& line : emulator.LogLines()) {
        if (line.rfind("RX ", 0) != 0) continue;
        std::istringstream hex(line.substr(3));
        std::vector<int> bytes;
        std::string byte;
        while (hex >> byte) bytes.push_back(std::stoi(byte, nullptr, 16));
        // The letter and the two number bytes are indexed below, so shorter frames are passed
        // over.
        if (bytes.size() < 4) continue;
        if (letter && bytes[1] != static_cast<unsigned char>(letter)) continue;
        // High byte first: 01 02 gives 258.
        numbers.push_back(bytes[2] << 8 | bytes[3]);
    }
    return numbers;
}

}  // namespace commtest
