// Choosing a meter in the node base, measured from the real commands of the
// main window (offscreen platform, its engine and worker, the real
// Transport.so, an emulated TCP meter without event log), raw and program
// rounds in turn:
//  - large base (nodes x 10 devices): OK in "База узлов учета" until the
//    meter's first request arrives (seen by a relay in front of the
//    emulator), against a raw durable write of the same file's bytes; one
//    round more where the choice is the one already in the file;
//  - one-node base: OK until the device search has ended and the window,
//    filled and with its fields given back, is painted (the window thread
//    waiting in its event loop as in the program), against a raw client
//    that connects and sends the same requests (recorded from the
//    program's own search), waiting for each answer.
// Each figure as min / median / max, and the ratio program / raw pair by pair.
//
//   choose_meter_bench [nodes, default 50000; 0: the one-node part only] [rounds, default 7]
#include "base/Profile.h"
#include "bench/support/Figures.h"
#include "bench/support/Relay.h"
#include "framework/Dialog.h"
#include "framework/EditControls.h"
#include "framework/TreeCtrl.h"
#include "framework/UiThread.h"
#include "framework/testing/TestDriver.h"
#include "mainwnd/FieldTable.h"
#include "mainwnd/MainDlg.h"
#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeList.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "tests/support/ChosenMeter.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QTimer>
#include <QTreeWidgetItem>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using benchfig::Clock;
using benchfig::Ms;
using benchfig::RawSearchMs;
using benchfig::Relay;
namespace ids = res::nodebase;

constexpr int kDevices = 10;

// A base whose last node's devices are the meter at 127.0.0.1:port (device
// d answers as d + 1 on other ports, never asked); the node of the choice
// before is the first one.
bool WriteBase(const std::filesystem::path& folder, int nodes, uint16_t port) {
    std::filesystem::create_directories(folder);
    CNodeList list;
    for (int n = 0; n < nodes; ++n) {
        CNodeRecord* node = list.AddNode();
        node->SetName("node " + std::to_string(n));
        node->SetConnectionType(nodebase::kTypeTcp);
        node->SetSelected(n == 0 ? 1 : 0);
        const int devices = nodes == 1 ? 1 : kDevices;
        for (int d = 0; d < devices; ++d) {
            CDeviceRecord device;
            device.SetName("meter " + std::to_string(d));
            device.SetNetNumber("1");
            device.SetIpAddress(n == nodes - 1 ? "127.0.0.1" : "10.0.0.1");
            device.SetIpPort(std::to_string(port));
            device.SetSelected(d == 0 ? 1 : 0);
            node->AddDevice(device);
        }
    }
    return nodebase::WriteNodeBaseFile(nodebase::NodeBaseFilePath(folder.string()), list).Ok();
}

bool SearchRuns(CMainDlg& dlg) { return dlg.WorkerCommand == kWorkerRunJob || dlg.Busy != 0; }

// "База узлов учета..." with OK on device `device` of the last node; the
// moment of the OK click.
bool ChooseInBase(CMainDlg& dlg, fw::CDialog& main, const std::filesystem::path& folder, int nodes,
                  int device, Clock::time_point& okAt) {
    dlg.NodeBaseDir = folder.string();
    bool clicked = false;
    fw::SetDialogHook([&](fw::CDialog& d, int templateId) {
        if (templateId != res::IDD_NODE_BASE) return;
        // The last node by its position: a walk by sibling handles over a
        // large base would take longer than everything measured here.
        fw::CTreeCtrl& tree = *d.GetTreeCtrl(ids::IDC_TREE);
        const fw::HTREEITEM root = tree.GetRootItem();
        fw::HTREEITEM item = root && root->childCount() == nodes
                                 ? tree.GetChildItem(root->child(nodes - 1))
                                 : nullptr;
        for (int i = 0; item && i < device; ++i) item = tree.GetNextSiblingItem(item);
        if (!item || !fw::test::ClickTreeItem(d, ids::IDC_TREE, item)) {
            fw::test::Click(d, fw::IDCANCEL);
            return;
        }
        okAt = Clock::now();
        clicked = fw::test::Click(d, fw::IDOK);
    });
    const bool sent = fw::test::InvokeMenuCommand(main, res::ID_NODE_BASE);
    fw::SetDialogHook({});
    return sent && clicked;
}

struct Figures {
    std::vector<double> rawWrite, okToRequest, okToRequestSame;
    std::vector<double> rawSearch, okToPainted, okToSearch, searchFilled, paint, fullRender,
        okToGivenBack;
    bool ok = true;
};

void WaitForSearchEnd(CMainDlg& dlg) {
    fw::test::WaitUntil([&] { return !SearchRuns(dlg); }, 20000);
}

void LargeBaseRound(CMainDlg& dlg, fw::CDialog& main, Relay& relay,
                    const std::filesystem::path& folder, int nodes, int device,
                    std::vector<double>& into, Figures& f) {
    relay.Reset();
    Clock::time_point okAt;
    f.ok = f.ok && ChooseInBase(dlg, main, folder, nodes, device, okAt);
    f.ok = f.ok && fw::test::WaitUntil([&] { return relay.FirstRequest().has_value(); }, 20000);
    if (const auto first = relay.FirstRequest()) into.push_back(Ms(*first - okAt));
    WaitForSearchEnd(dlg);
}

// The timer-4 tick after the search gave the fields back: the dead-zone
// field, read by every search, is in the known colour again.
bool FieldsGivenBack(CMainDlg& dlg) {
    const fw::CRichEdit* field = dlg.GetRichEdit(res::maindlg::IDC_DEAD_ZONE);
    const mainwnd::Rgb known = mainwnd::kKnownColour;
    return field && field->GetBackgroundColor() == QColor(known.r, known.g, known.b);
}

// The window thread sleeps in its event loop as in the program, woken by
// what the worker queues for it and by its timers, until done() holds. A
// 1 ms timer covers the moment between the worker's last call and the end
// of its job, when nothing else would wake the loop.
void RunEventLoopUntil(const std::function<bool()>& done) {
    QTimer wake;
    wake.start(1);
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The window's own paint of what is still unpainted.
void PaintPending(fw::CDialog& main) {
    if (QWidget* window = main.Window())
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
}

void OneNodeRound(CMainDlg& dlg, fw::CDialog& main, const std::filesystem::path& folder,
                  Figures& f) {
    Clock::time_point okAt;
    f.ok = f.ok && ChooseInBase(dlg, main, folder, 1, 0, okAt);
    const auto started = Clock::now();
    RunEventLoopUntil([&] { return !SearchRuns(dlg) || !f.ok; });
    fw::ServeSentCalls();  // all the search queued before its end
    const auto filled = Clock::now();
    PaintPending(main);
    const auto painted = Clock::now();
    // The fields given back by the timer the search started at its end (its
    // 1 ms is the program's own pace, not work).
    RunEventLoopUntil([&] { return FieldsGivenBack(dlg) || !f.ok; });
    PaintPending(main);
    f.okToGivenBack.push_back(Ms(Clock::now() - okAt));
    // A full render of the window as a screenshot takes it, for comparison
    // only: no step of the program draws every control again.
    const auto renderStart = Clock::now();
    fw::test::Render(main);
    f.fullRender.push_back(Ms(Clock::now() - renderStart));
    f.okToPainted.push_back(Ms(painted - okAt));
    // Where the time goes: the command up to the search's start (window
    // closed, file left or saved), the search with the window filled, the paint.
    f.okToSearch.push_back(Ms(started - okAt));
    f.searchFilled.push_back(Ms(filled - started));
    f.paint.push_back(Ms(painted - filled));
    f.ok = f.ok && dlg.DeviceFound == 1;
}

Figures Measure(CMainDlg& dlg, const testsupport::TempFolder& folder, uint16_t meterPort, int nodes,
                int rounds) {
    Figures f;
    Relay relay(meterPort);
    const std::filesystem::path large = folder.Path() / "large";
    const std::filesystem::path one = folder.Path() / "one";
    const std::filesystem::path recorded = folder.Path() / "recorded";
    f.ok = WriteBase(large, nodes, relay.Port()) && WriteBase(one, 1, meterPort) &&
           WriteBase(recorded, 1, relay.Port());
    const std::string largeFile = nodebase::NodeBaseFilePath(large.string());
    const std::string rawCopy = folder / "raw-copy.dat";
    fw::SetDialogHook([&](fw::CDialog& main, int templateId) {
        if (templateId != res::IDD_MAIN) return;
        // The requests of one search, as the program sends them.
        relay.Reset();
        Clock::time_point okAt;
        f.ok = f.ok && ChooseInBase(dlg, main, recorded, 1, 0, okAt);
        WaitForSearchEnd(dlg);
        const std::vector<std::string> requests = relay.Requests();
        const std::vector<std::size_t> answerSizes = relay.AnswerSizes();
        f.ok = f.ok && dlg.DeviceFound == 1 && !requests.empty();
        // Warm-up of both large-base sides.
        std::vector<double> ignored;
        if (nodes > 0) {
            LargeBaseRound(dlg, main, relay, large, nodes, 1, ignored, f);
            benchfig::RawDurableWrite(rawCopy, benchfig::RawRead(largeFile));
        }
        for (int round = 0; round < rounds && f.ok; ++round) {
            if (nodes > 0) {
                const std::string bytes = benchfig::RawRead(largeFile);
                const auto start = Clock::now();
                f.ok = f.ok && benchfig::RawDurableWrite(rawCopy, bytes);
                f.rawWrite.push_back(Ms(Clock::now() - start));
                // Another device than the one in the file: the file changes.
                LargeBaseRound(dlg, main, relay, large, nodes, round % 2, f.okToRequest, f);
                LargeBaseRound(dlg, main, relay, large, nodes, round % 2, f.okToRequestSame, f);
            }

            f.rawSearch.push_back(RawSearchMs(meterPort, requests, answerSizes));
            OneNodeRound(dlg, main, one, f);
            if (nodes > 0)
                std::printf(
                    "round %d: raw write %.1f ms, OK -> request %.1f ms (same choice %.1f "
                    "ms)\n",
                    round + 1, f.rawWrite.back(), f.okToRequest.back(), f.okToRequestSame.back());
            std::printf("round %d: raw search %.2f ms, OK -> painted %.2f ms\n", round + 1,
                        f.rawSearch.back(), f.okToPainted.back());
        }
        fw::test::Click(main, fw::IDCANCEL);
    });
    dlg.DoModal();
    fw::SetDialogHook({});
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int nodes = argc > 1 ? std::max(0, std::atoi(argv[1])) : 50000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    res::RegisterAll();

    testsupport::TempFolder folder;
    testsupport::EmulatorProcess emu;
    std::string error;
    if (!testsupport::PrepareEmulatedTcpRun(
            folder, emu, testsupport::EmulatorOptions().Frozen().NoEventLog(), &error)) {
        std::fprintf(stderr, "emulator did not start: %s\n", error.c_str());
        return 1;
    }
    CMainDlg dlg;
    dlg.ProgramDir = folder.Path().string();
    dlg.ShutdownPauseMs = 0;
    const Figures f = Measure(dlg, folder, emu.Port(), nodes, rounds);
    if (nodes > 0) {
        std::printf("%d nodes x %d devices, %llu bytes; %zu rounds\n", nodes, kDevices,
                    static_cast<unsigned long long>(
                        std::filesystem::file_size(nodebase::NodeBaseFilePath(folder / "large"))),
                    f.rawWrite.size());
        benchfig::Print("raw: durable write of the file's bytes", f.rawWrite, "ms");
        benchfig::Print("program: OK -> first request", f.okToRequest, "ms");
        benchfig::Print("ratio OK -> request / raw write",
                        benchfig::Ratios(f.okToRequest, f.rawWrite), "");
        std::vector<double> less20;
        for (const double ms : f.okToRequest) less20.push_back(ms - 20.0);
        benchfig::Print("ratio (OK -> request - 20 ms) / raw write",
                        benchfig::Ratios(less20, f.rawWrite), "");
        benchfig::Print("program: OK -> first request, same choice", f.okToRequestSame, "ms");
    }
    std::printf("one-node base: %zu rounds\n", f.rawSearch.size());
    benchfig::Print("raw: connect + the search's requests", f.rawSearch, "ms");
    benchfig::Print("program: OK -> search done, window painted", f.okToPainted, "ms");
    benchfig::Print("  of it: OK -> search started", f.okToSearch, "ms");
    benchfig::Print("  of it: search, window filled", f.searchFilled, "ms");
    benchfig::Print("  of it: paint", f.paint, "ms");
    benchfig::Print("(not in it: a full render of the window)", f.fullRender, "ms");
    benchfig::Print("program: OK -> fields given back (timer 4)", f.okToGivenBack, "ms");
    benchfig::Print("ratio search end to end / raw", benchfig::Ratios(f.okToPainted, f.rawSearch),
                    "");
    if (!f.ok) std::printf("a round failed\n");
    return f.ok ? 0 : 1;
}
