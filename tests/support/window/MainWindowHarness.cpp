/*
 * Opens the main window modally and runs a test's body from inside the dialog hook, while the
 * window is alive. The constructor sets up the process-wide settings path and presenter and joins
 * the scripted transport to the scripted meter; the destructor resets the hook and the presenter.
 * Run sends the main window to the body and every other dialog to OnNestedDialog. Helpers that
 * open a dialog therefore queue its step first and press the button or menu item afterwards.
 * Settings, node base, port map and choice of transport belong before Run.
 */
#include "tests/support/window/MainWindowHarness.h"

#include "base/Cp1251.h"
#include "base/Profile.h"
#include "exchange/ChannelSettings.h"
#include "framework/EditControls.h"
#include "framework/testing/TestDriver.h"
#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeList.h"
#include "res/ResourceIds.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

MainWindowHarness::MainWindowHarness() : m_settingsFile(m_folder / "talvik.INI") {
    // Must come before the write below, which would otherwise go to whatever settings file was
    // current.
    fw::SetProfilePath(m_settingsFile);
    // Polling off unless a test turns it on: passes between the steps of a
    // test would only add requests to the records.
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 0);
    fw::SetPresenter(presenter);
    transport.SetResponder(meter.Responder());
}

// The hook and presenter are shared by the process, so they are reset for the next test. The
// emulator is stopped while the program folder still exists, since members are destroyed after
// this body.
MainWindowHarness::~MainWindowHarness() {
    fw::SetDialogHook({});
    emulator.Stop();
    fw::SetPresenter(std::make_shared<fw::CQtPresenter>());
}

// ===== The program folder =====

void MainWindowHarness::UseRealTransport() {
    testsupport::EmulatorProcess::LinkTransportInto(m_folder.Path().string());
    // Run reads this flag as the window opens, so a call from inside the body comes too late.
    m_scriptedTransport = false;
}

void MainWindowHarness::WriteBase(const std::vector<DemoNode>& nodes) {
    // Only names and connection types are converted; phones, network numbers and addresses are
    // passed on as they are.
    const auto cp1251 = [](const std::string& utf8) { return fw::EncodeCp1251(utf8).value(); };
    CNodeList list;
    for (const DemoNode& n : nodes) {
        CNodeRecord* node = list.AddNode();
        node->SetName(cp1251(n.name));
        node->SetConnectionType(cp1251(n.type));
        node->SetPhone(n.phone);
        for (const DemoDevice& d : n.devices) {
            CDeviceRecord device;
            device.SetName(cp1251(d.name));
            device.SetNetNumber(d.netNumber);
            device.SetIpAddress(d.ipAddress);
            device.SetIpPort(d.ipPort);
            node->AddDevice(device);
        }
    }
    const NodeBaseFileResult result =
        nodebase::WriteNodeBaseFile(nodebase::NodeBaseFilePath(ProgramFolder()), list);
    ASSERT_EQ(result.outcome, NodeBaseFileResult::Outcome::Saved) << result.UserMessage();
}

void MainWindowHarness::WriteIpBase(const std::string& type, uint16_t port) {
    WriteBase({{"Узел", type, "", {{"Счетчик", "1", "127.0.0.1", std::to_string(port)}}}});
}

// The file is rewritten whole, so only the last mapping holds: MapPort(3, "/dev/pts/5") leaves the
// single entry COM3=/dev/pts/5.
void MainWindowHarness::MapPort(int comm, const std::string& path) {
    std::ofstream ini(m_folder / "Transport.ini", std::ios::binary);
    ini << "[Ports]\r\nCOM" << comm << "=" << path << "\r\n";
}

void MainWindowHarness::StartEmulator(const testsupport::EmulatorOptions& options) {
    std::string error;
    ASSERT_TRUE(emulator.Start(options, &error)) << error;
}

// ===== The run =====

void MainWindowHarness::OnDialog(int templateId, Step handler) {
    m_handlers[templateId] = std::move(handler);
}

// Each step serves one opening, in the order queued, and goes ahead of the template's standing
// handler.
void MainWindowHarness::OnNextDialog(int templateId, Step step) {
    m_nextSteps[templateId].push_back(std::move(step));
}

void MainWindowHarness::Run(const std::function<void(TestMainDlg&)>& body) {
    TestMainDlg dlg;
    dlg.ProgramDir = ProgramFolder();
    dlg.ShutdownPauseMs = shutdownPauseMs;
    dlg.ReleasePauseMs = 0;
    bool ran = false;
    fw::SetDialogHook([&](fw::CDialog& d, int templateId) {
        // One hook sees all dialogs, so the address tells the main window from those opened by the
        // body.
        if (&d != &dlg) {
            OnNestedDialog(d, templateId);
            return;
        }
        // Keeps the body to one run even if the hook is called again for the main window.
        if (ran) return;
        ran = true;
        if (m_scriptedTransport) {
            dlg.UseTransport(&transport);
            // Only the scripted path clears the boxes; with the real transport, messages shown
            // while opening stay in the record.
            presenter->Clear();
        }
        body(dlg);
        // TestMainDlg::OnCancel sets closed, so a window the body has already cancelled is not
        // ended twice.
        if (!dlg.closed) dlg.EndDialog(fw::IDCANCEL);
    });
    dlg.DoModal();
    // The hook refers to locals of this function and must be gone before they are. The window
    // pointers are dropped too, so Window returns nullptr after a run.
    fw::SetDialogHook({});
    m_windows.clear();
    ASSERT_TRUE(ran) << "the main window did not open";
}

void MainWindowHarness::OnNestedDialog(fw::CDialog& d, int templateId) {
    // Recorded before the step runs, so that Window already finds the dialog from inside the step.
    m_windows[templateId] = &d;
    auto queued = m_nextSteps.find(templateId);
    if (queued != m_nextSteps.end() && !queued->second.empty()) {
        // The step leaves the queue before it is called, because it may itself queue steps or open
        // the same template again.
        const Step step = std::move(queued->second.front());
        queued->second.pop_front();
        step(d);
        return;
    }
    // A handler ends its dialog itself; one without a handler is cancelled.
    auto handler = m_handlers.find(templateId);
    if (handler != m_handlers.end()) {
        handler->second(d);
        return;
    }
    ++m_unexpected;
    d.EndDialog(fw::IDCANCEL);
}

// ===== Inside the body =====

bool MainWindowHarness::WaitIdle(CMainDlg& dlg, int timeoutMs) {
    return fw::test::WaitUntil(
        // Busy falls after the job has started timer 4; the controls' state
        // is applied once that timer has fired.
        [&] {
            return dlg.WorkerCommand != kWorkerRunJob && dlg.Busy == 0 && !dlg.IsTimerRunning(4);
        },
        timeoutMs);
}

// A fatal assertion leaves only the function it stands in: after a timeout here Search still
// returns normally and its caller goes on.
void MainWindowHarness::WaitForJobEnd(CMainDlg& dlg) {
    ASSERT_TRUE(WaitIdle(dlg, 5000)) << "the job did not end";
}

void MainWindowHarness::Search(CMainDlg& dlg) {
    dlg.StartDeviceSearch();
    WaitForJobEnd(dlg);
}

void MainWindowHarness::FindMeter(CMainDlg& dlg) {
    Search(dlg);
    ASSERT_EQ(dlg.DeviceFound, 1) << "the meter was not found";
}

bool MainWindowHarness::ChooseDevice(CMainDlg& dlg, const std::string& node,
                                     const std::string& device) {
    bool chosen = false;
    OnNextDialog(res::IDD_NODE_BASE, [&](fw::CDialog& d) {
        const fw::HTREEITEM item =
            fw::test::FindTreeItem(d, res::nodebase::IDC_TREE,
                                   {QStringLiteral("Все узлы"), QString::fromStdString(node),
                                    QString::fromStdString(device)});
        chosen = item && fw::test::ClickTreeItem(d, res::nodebase::IDC_TREE, item);
        // The window is ended on both paths; a missing item cancels it, so the menu command can
        // return.
        fw::test::Click(d, chosen ? fw::IDOK : fw::IDCANCEL);
    });
    // The queued step runs within this call, so chosen has its meaning only afterwards.
    const bool sent = fw::test::InvokeMenuCommand(dlg, res::ID_NODE_BASE);
    EXPECT_TRUE(chosen) << "no device " << node << " / " << device << " in the node base";
    return sent && chosen;
}

bool MainWindowHarness::ChooseAndWait(CMainDlg& dlg, const std::string& node,
                                      const std::string& device) {
    // Nothing is waited for when the choice failed.
    return ChooseDevice(dlg, node, device) && WaitIdle(dlg);
}

bool MainWindowHarness::EnterPassword(CMainDlg& dlg, const std::string& password) {
    OnNextDialog(res::IDD_PASSWORD, [password](fw::CDialog& d) {
        fw::test::TypeText(d, res::password::IDC_PASSWORD, password);
        fw::test::Click(d, fw::IDOK);
    });
    return fw::test::Click(dlg, res::maindlg::IDC_PASSWORD) && WaitIdle(dlg);
}

bool MainWindowHarness::WriteField(CMainDlg& dlg, int fieldId, int buttonId,
                                   const std::string& text) {
    fw::test::PasteText(dlg, fieldId, QString::fromStdString(text));
    return fw::test::Click(dlg, buttonId) && WaitIdle(dlg);
}

int MainWindowHarness::OpenWindow(CMainDlg& dlg, int buttonId, int templateId, const Step& step) {
    bool opened = false;
    bool leftOpen = false;
    int result = 0;
    OnNextDialog(templateId, [&](fw::CDialog& d) {
        opened = true;
        EXPECT_TRUE(IsUp(d)) << "the window is not up";
        step(d);
        // Lets a close that the step has only posted take effect before the window is judged left
        // open.
        fw::test::ProcessEvents();
        if (IsUp(d)) {
            leftOpen = true;
            d.EndDialog(fw::IDCANCEL);
        }
        // The run's code: the window is ended but not yet destroyed.
        if (auto* window = qobject_cast<QDialog*>(d.Window())) result = window->result();
    });
    EXPECT_TRUE(fw::test::Click(dlg, buttonId))
        << "the button " << buttonId << " could not be pressed";
    // The unused step refers to locals of this call, so it must not wait for a later dialog. This
    // empties the template's whole queue.
    if (!opened) m_nextSteps[templateId].clear();
    EXPECT_TRUE(opened) << "the window " << templateId << " did not open";
    EXPECT_FALSE(leftOpen) << "the window was still open after the step";
    return result;
}

fw::CDialog* MainWindowHarness::Window(int templateId) const {
    const auto it = m_windows.find(templateId);
    return it == m_windows.end() ? nullptr : it->second;
}

// ===== What happened =====

std::vector<std::string> MainWindowHarness::Boxes() const {
    std::vector<std::string> out;
    for (const fw::MessageBoxRequest& box : presenter->Boxes())
        out.push_back(box.caption + "|" + box.text);
    return out;
}

std::vector<std::string> MainWindowHarness::BoxTexts() const {
    std::vector<std::string> texts;
    for (const fw::MessageBoxRequest& box : presenter->Boxes()) texts.push_back(box.text);
    return texts;
}

// Compares the whole text and ignores the caption.
int MainWindowHarness::CountBoxes(const std::string& text) const {
    int n = 0;
    for (const fw::MessageBoxRequest& box : presenter->Boxes()) n += box.text == text ? 1 : 0;
    return n;
}

std::vector<std::vector<uint8_t>> MainWindowHarness::WritesOf(uint16_t param) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& [number, value] : meter.Writes())
        if (number == param) out.push_back(value);
    return out;
}

std::vector<std::vector<uint8_t>> MainWindowHarness::BodiesSince(std::size_t mark) const {
    const auto bodies = transport.Bodies();
    // The mark is clamped to the count: with 5 bodies, mark 2 gives the last three and mark 9
    // gives none.
    return {bodies.begin() + static_cast<std::ptrdiff_t>(std::min(mark, bodies.size())),
            bodies.end()};
}

// Parses the hex bytes of the emulator's "RX " log lines. For "RX 01 66 01 02", byte 1 is 0x66,
// the letter 'f', and bytes 2 and 3 give 0x0102, so 258 is returned. Lines with fewer than four
// bytes are skipped, and letter 0 accepts any request.
std::vector<int> MainWindowHarness::Requests(char letter) const {
    std::vector<int> numbers;
    for (const std::string& line : emulator.LogLines()) {
        if (line.rfind("RX ", 0) != 0) continue;
        std::istringstream hex(line.substr(3));
        std::vector<int> bytes;
        std::string byte;
        while (hex >> byte) bytes.push_back(std::stoi(byte, nullptr, 16));
        if (bytes.size() < 4) continue;
        if (letter && bytes[1] != static_cast<unsigned char>(letter)) continue;
        numbers.push_back(bytes[2] << 8 | bytes[3]);
    }
    return numbers;
}

// ===== Readers =====

std::string Text(fw::CDialog& dlg, int id) { return dlg.GetDlgItemText(id); }

QColor Background(fw::CDialog& dlg, int id) {
    fw::CRichEdit* field = dlg.GetRichEdit(id);
    // An id without a rich edit gives an invalid QColor, which differs from any real colour.
    return field ? field->GetBackgroundColor() : QColor();
}

bool Enabled(fw::CDialog& dlg, int id) { return dlg.IsDlgItemEnabled(id); }

bool IsUp(fw::CDialog& window) {
    // The order matters: the window pointer is tested before it is used.
    return window.IsWindow() && window.Window() && window.Window()->isVisible();
}

void SaveScreen(const QImage& image, const std::string& folder, const std::string& name) {
    ASSERT_FALSE(image.isNull()) << name;
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    // The temporary file lies in the same folder, so the rename stays on one file system and
    // replaces an earlier picture of that name.
    const std::string part = path + ".part.png";
    ASSERT_TRUE(image.save(QString::fromStdString(part), "PNG")) << part;
    std::filesystem::rename(part, path);
}

std::vector<uint8_t> ReadBody(uint16_t param, uint8_t length) {
    return {'f', static_cast<uint8_t>(param >> 8), static_cast<uint8_t>(param & 0xFF), 0, length};
}

// WriteBody(0x0102, {7}) gives 'e', 1, 2, 0, 1, 1, 7.
std::vector<uint8_t> WriteBody(uint16_t param, const std::vector<uint8_t>& value) {
    const auto length = static_cast<uint8_t>(value.size());
    std::vector<uint8_t> body;
    body.reserve(6 + value.size());
    for (uint8_t b : {uint8_t{'e'}, static_cast<uint8_t>(param >> 8),
                      static_cast<uint8_t>(param & 0xFF), uint8_t{0}, length, length})
        body.push_back(b);
    for (uint8_t b : value) body.push_back(b);
    return body;
}
