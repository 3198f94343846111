// Polling over TCP on 127.0.0.1 with the exchange log window (and the flow
// trend window) open, against the same polling with both closed, printed as
// a ratio; measured in short alternating slices, the order swapped every
// round, so that a drift of the machine hits both sides alike, with min /
// median / max of each side and of the ratio pair by pair. The emulator
// keeps no event log. Also the time of one append to the log's ring.
//
//   exlog_bench [seconds per slice, default 0.5] [rounds, default 10]
//
// The configurator here is the real main window (offscreen platform), its
// engine and worker, and the real Transport.so from the build folder.
#include "bench/support/Figures.h"
#include "exlog/LogRing.h"
#include "framework/Dialog.h"
#include "framework/testing/TestDriver.h"
#include "logwnd/ExchangeLogWnd.h"
#include "logwnd/FlowTrendWnd.h"
#include "mainwnd/MainDlg.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "tests/support/ChosenMeter.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Requests per second while the window's own event loop runs for `seconds`.
double PollingRate(CMainDlg& dlg, double seconds) {
    const exlog::LogRing& ring = dlg.ExchangeJournal().Rows();
    const uint64_t before = ring.Stats().requests;
    const auto start = Clock::now();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return static_cast<double>(ring.Stats().requests - before) / Seconds(Clock::now() - start);
}

// Nanoseconds per append of a typical polling row.
double AppendNs() {
    exlog::LogRing ring;
    exlog::LogRow row;
    row.line = "TCP 127.0.0.1:50501";
    row.address = 1;
    row.operation = exlog::Operation::Read;
    row.parameter = 5;
    row.request = std::string("f\0\x05\0\x04", 5);
    row.answer = std::string("\x01\x66\x04\x00\x00\x20\x40", 7);
    row.value = "2.5000 л/с, 9.0000 м³/ч";
    row.result = exlog::kResultOk;
    constexpr int kAppends = 1'000'000;
    const auto start = Clock::now();
    for (int i = 0; i < kAppends; ++i) {
        row.timeUs = i;
        ring.Append(row);
    }
    return Seconds(Clock::now() - start) * 1e9 / kAppends;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    res::RegisterAll();

    testsupport::TempFolder folder;
    testsupport::EmulatorProcess emu;
    std::string error;
    if (!testsupport::PrepareEmulatedTcpRun(folder, emu,
                                            testsupport::EmulatorOptions().NoEventLog(), &error)) {
        std::fprintf(stderr, "emulator did not start: %s\n", error.c_str());
        return 1;
    }

    std::vector<double> closed, open;
    bool found = false;
    CMainDlg dlg;
    dlg.ProgramDir = folder.Path().string();
    dlg.ShutdownPauseMs = 0;
    fw::SetDialogHook([&](fw::CDialog& d, int templateId) {
        if (templateId != res::IDD_MAIN) return;
        testsupport::ChooseEmulatedTcpMeter(dlg, emu.Port());
        dlg.StartDeviceSearch();
        fw::test::WaitUntil([&] { return dlg.WorkerCommand != kWorkerRunJob && dlg.Busy == 0; },
                            10000);
        found = dlg.DeviceFound == 1;
        if (found) {
            dlg.PollCurrent = 1;
            PollingRate(dlg, 0.5);  // warm up
            const auto openWindows = [&] {
                fw::test::InvokeMenuCommand(dlg, res::ID_EXCHANGE_LOG);
                fw::test::InvokeMenuCommand(dlg, res::ID_FLOW_TREND);
                open.push_back(PollingRate(dlg, seconds));
                dlg.ExchangeLogWindow()->close();
                dlg.FlowTrendWindow()->close();
            };
            for (int r = 0; r < rounds; ++r) {
                if (r % 2) openWindows();
                closed.push_back(PollingRate(dlg, seconds));
                if (r % 2 == 0) openWindows();
            }
            dlg.PollCurrent = 0;
        }
        fw::test::Click(d, fw::IDCANCEL);
    });
    dlg.DoModal();
    fw::SetDialogHook({});
    if (!found) {
        std::fprintf(stderr, "the configurator did not find the emulated meter\n");
        return 1;
    }
    benchfig::Print("polling, log windows closed", closed, "requests/s");
    benchfig::Print("polling, log windows open", open, "requests/s");
    benchfig::Print("ratio open / closed", benchfig::Ratios(open, closed), "");
    std::printf("one append to the log's ring:   %10.1f ns\n", AppendNs());
    return 0;
}
