// Polling over TCP on 127.0.0.1 against the meter emulator, raw and
// configurator rounds taken in turn in one run:
//  - raw: request/answer pairs of the flow and the converter code per second
//    from a bare socket client;
//  - configurator: polling passes per second of the real main window (its
//    engine, worker and window thread on the offscreen platform, and the real
//    Transport.so from the build folder), and its CPU use meanwhile;
//  - idle: the configurator's CPU use with polling off;
//  - search: a device search's time against its requests times the raw
//    round trip.
// Each round's figures and their min / median / max are printed; the run
// ends with the four summary lines (medians).
//
//   polling_bench [seconds per round, default 1] [rounds, default 5]
#include "exchange/ChannelSettings.h"
#include "framework/Dialog.h"
#include "framework/UiThread.h"
#include "framework/testing/TestDriver.h"
#include "mainwnd/MainDlg.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "tests/support/ChosenMeter.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"
#include "transport/Frame.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::vector<uint8_t> ReadFrame(uint16_t param) {
    const uint8_t body[5] = {kCommandRead, static_cast<uint8_t>(param >> 8),
                             static_cast<uint8_t>(param), 0, 4};
    return wire::BuildRequestFrame(1, body, sizeof body);
}

bool ReadExactly(int fd, uint8_t* data, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, data + got, size - got, 0);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Request/answer pairs of parameters 5 and 3 per second from a bare client.
double RawPassesPerSecond(uint16_t port, double seconds) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return 0;
    }
    const std::array<std::vector<uint8_t>, 2> frames = {ReadFrame(5), ReadFrame(3)};
    uint8_t answer[9];  // ADDR CMD N + 4 value bytes + CRC
    long passes = 0;
    const auto start = Clock::now();
    while (Seconds(Clock::now() - start) < seconds) {
        for (const auto& frame : frames) {
            if (::send(fd, frame.data(), frame.size(), 0) != static_cast<ssize_t>(frame.size()) ||
                !ReadExactly(fd, answer, sizeof answer)) {
                ::close(fd);
                return 0;
            }
        }
        ++passes;
    }
    const double rate = static_cast<double>(passes) / Seconds(Clock::now() - start);
    ::close(fd);
    return rate;
}

long Answers(testsupport::EmulatorProcess& emu) {
    const auto state = emu.State();
    const auto it = state.find("answers");
    return it == state.end() ? 0 : std::stol(it->second);
}

// Min, median and max of a set of figures.
struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    return {v.front(), median, v.back()};
}

void PrintSpread(const char* what, const std::vector<double>& figures, const char* unit) {
    const Spread s = SpreadOf(figures);
    std::printf("%-34s min %10.3f  median %10.3f  max %10.3f %s\n", what, s.min, s.median, s.max,
                unit);
}

struct Figures {
    std::vector<double> raw;         // passes/s
    std::vector<double> polling;     // passes/s
    std::vector<double> ratio;       // polling / raw, round by round
    std::vector<double> cpuPolling;  // share of one core
    std::vector<double> search;      // search time / (requests x raw round trip)
    double cpuIdle = 0;
    bool found = false;
};

// Runs the window's own event loop for the given time, sleeping until its
// events come.
void RunEventLoop(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

bool WaitForJobEnd(CMainDlg& dlg) {
    return fw::test::WaitUntil([&] { return dlg.WorkerCommand != kWorkerRunJob && dlg.Busy == 0; },
                               10000);
}

// One polling round of the window: passes per second and CPU share.
void PollingRound(CMainDlg& dlg, testsupport::EmulatorProcess& emu, double seconds, Figures& f) {
    const long before = Answers(emu);
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    dlg.PollCurrent = 1;
    RunEventLoop(seconds);
    dlg.PollCurrent = 0;
    const double wall = Seconds(Clock::now() - start);
    f.cpuPolling.push_back((CpuSeconds() - cpu) / wall);
    f.polling.push_back(static_cast<double>(Answers(emu) - before) / 2.0 / wall);
    // The pass in progress ends before the next round.
    fw::test::WaitUntil([&] { return !dlg.PollingPassRuns(); }, 10000);
}

// One device search on the open line: its time against its requests at
// the raw round trip (two requests per raw pass).
void SearchRound(CMainDlg& dlg, testsupport::EmulatorProcess& emu, double rawPassesPerSecond,
                 Figures& f) {
    const long before = Answers(emu);
    const auto start = Clock::now();
    dlg.StartDeviceSearch();
    // The window thread puts on the screen what the worker queues as it
    // comes, and watches the search end without the latency of an
    // event-loop poll; the screen work left at the end counts too.
    while (dlg.WorkerCommand == kWorkerRunJob || dlg.Busy != 0) {
        fw::ServeSentCalls();
        std::this_thread::yield();
    }
    fw::ServeSentCalls();
    const double wall = Seconds(Clock::now() - start);
    WaitForJobEnd(dlg);
    const long requests = Answers(emu) - before;
    if (requests > 0 && rawPassesPerSecond > 0)
        f.search.push_back(wall / (static_cast<double>(requests) / (2.0 * rawPassesPerSecond)));
}

Figures Measure(testsupport::EmulatorProcess& emu, const std::string& programDir, double seconds,
                int rounds) {
    Figures f;
    CMainDlg dlg;
    dlg.ProgramDir = programDir;
    dlg.ShutdownPauseMs = 0;
    fw::SetDialogHook([&](fw::CDialog& d, int templateId) {
        if (templateId != res::IDD_MAIN) return;
        dlg.PollCurrent = 0;
        testsupport::ChooseEmulatedTcpMeter(dlg, emu.Port());
        dlg.StartDeviceSearch();
        WaitForJobEnd(dlg);
        f.found = dlg.DeviceFound == 1;
        if (!f.found) {
            fw::test::Click(d, fw::IDCANCEL);
            return;
        }
        // Idle first, once the search's timers (status picture, lamps) are over.
        RunEventLoop(1.0);
        const double cpu = CpuSeconds();
        const auto start = Clock::now();
        RunEventLoop(3 * seconds);
        f.cpuIdle = (CpuSeconds() - cpu) / Seconds(Clock::now() - start);

        for (int round = 0; round < rounds; ++round) {
            const double raw = RawPassesPerSecond(emu.Port(), seconds);
            f.raw.push_back(raw);
            PollingRound(dlg, emu, seconds, f);
            f.ratio.push_back(raw > 0 ? f.polling.back() / raw : 0.0);
            SearchRound(dlg, emu, raw, f);
            std::printf(
                "round %d: raw %9.1f passes/s, configurator %9.1f passes/s, ratio %.3f, "
                "CPU %5.1f %%, search/raw %.2f\n",
                round + 1, raw, f.polling.back(), f.ratio.back(), f.cpuPolling.back() * 100.0,
                f.search.empty() ? 0.0 : f.search.back());
        }
        fw::test::Click(d, fw::IDCANCEL);
    });
    dlg.DoModal();
    fw::SetDialogHook({});
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    res::RegisterAll();

    testsupport::TempFolder folder;
    testsupport::EmulatorProcess emu;
    std::string error;
    if (!testsupport::PrepareEmulatedTcpRun(folder, emu, /*frozen=*/true, &error)) {
        std::fprintf(stderr, "emulator did not start: %s\n", error.c_str());
        return 1;
    }

    const Figures f = Measure(emu, folder.Path().string(), seconds, rounds);
    if (!f.found) {
        std::fprintf(stderr, "the configurator did not find the emulated meter\n");
        return 1;
    }
    PrintSpread("raw (bare client, flow + code):", f.raw, "passes/s");
    PrintSpread("configurator polling over TCP:", f.polling, "passes/s");
    PrintSpread("ratio configurator / raw:", f.ratio, "");
    PrintSpread("configurator CPU, polling on:", f.cpuPolling, "share of a core");
    PrintSpread("search / (requests x raw trip):", f.search, "");
    std::printf("polling/raw ratio: %.3f\n", SpreadOf(f.ratio).median);
    std::printf("idle CPU %%: %.2f\n", f.cpuIdle * 100.0);
    std::printf("polling CPU %%: %.1f\n", SpreadOf(f.cpuPolling).median * 100.0);
    std::printf("search/raw ratio: %.2f\n", SpreadOf(f.search).median);
    return 0;
}
