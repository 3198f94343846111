// Polling over TCP on 127.0.0.1 against the meter emulator (frozen values,
// no event log: the same emulator serves both sides), raw and configurator
// taken in turn in short slices, the order swapped every round so neither
// side always runs first:
//  - raw: request/answer pairs of the flow and the converter code per second
//    from a bare socket client;
//  - configurator: polling passes per second of the real main window (its
//    engine, worker and window thread on the offscreen platform, and the real
//    Transport.so from the build folder), and its CPU use meanwhile;
//  - idle: the configurator's CPU use with polling off;
//  - search: a device search on the open line against a bare client sending
//    the same requests (recorded from the configurator's own search).
// Each round's figures and their min / median / max are printed; the run
// ends with the summary lines (medians). Both sides run in this process and
// its emulator child: pin them together (taskset -c 12,13 polling_bench);
// the processors allowed are printed first.
//
//   polling_bench [seconds per slice, default 0.5] [rounds, default 12]
#include "bench/support/Relay.h"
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
#include <sched.h>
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

// Requests the configurator has made: its exchange log counts every one
// (the emulator keeps no event log here, so that it answers both sides alike).
uint64_t Requests(CMainDlg& dlg) { return dlg.ExchangeJournal().Rows().Stats().requests; }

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
    std::vector<double> search;      // search time / raw replay time, pair by pair
    std::vector<double> searchMs, rawSearchMs;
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
void PollingRound(CMainDlg& dlg, double seconds, Figures& f) {
    const uint64_t before = Requests(dlg);
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    dlg.PollCurrent = 1;
    RunEventLoop(seconds);
    dlg.PollCurrent = 0;
    const double wall = Seconds(Clock::now() - start);
    f.cpuPolling.push_back((CpuSeconds() - cpu) / wall);
    f.polling.push_back(static_cast<double>(Requests(dlg) - before) / 2.0 / wall);
    // The pass in progress ends before the next round.
    fw::test::WaitUntil([&] { return !dlg.PollingPassRuns(); }, 10000);
}

// One device search on the open line against the raw client's replay of the
// same requests, one right after the other.
void SearchRound(CMainDlg& dlg, testsupport::EmulatorProcess& emu,
                 const std::vector<std::string>& requests,
                 const std::vector<std::size_t>& answerSizes, Figures& f) {
    const double raw = benchfig::RawSearchMs(emu.Port(), requests, answerSizes);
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
    const double wall = Seconds(Clock::now() - start) * 1000.0;
    WaitForJobEnd(dlg);
    f.rawSearchMs.push_back(raw);
    f.searchMs.push_back(wall);
    if (raw > 0) f.search.push_back(wall / raw);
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
        // The search's requests as the configurator sends them, through a
        // relay; then the line to the emulator itself.
        std::vector<std::string> requests;
        std::vector<std::size_t> answerSizes;
        {
            benchfig::Relay relay(emu.Port());
            testsupport::ChooseEmulatedTcpMeter(dlg, relay.Port());
            dlg.StartDeviceSearch();
            WaitForJobEnd(dlg);
            requests = relay.Requests();
            answerSizes = relay.AnswerSizes();
        }
        testsupport::ChooseEmulatedTcpMeter(dlg, emu.Port());
        dlg.StartDeviceSearch();
        WaitForJobEnd(dlg);
        f.found = dlg.DeviceFound == 1 && !requests.empty();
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
            double raw = 0;
            if (round % 2 == 0) {
                raw = RawPassesPerSecond(emu.Port(), seconds);
                PollingRound(dlg, seconds, f);
            } else {
                PollingRound(dlg, seconds, f);
                raw = RawPassesPerSecond(emu.Port(), seconds);
            }
            f.raw.push_back(raw);
            f.ratio.push_back(raw > 0 ? f.polling.back() / raw : 0.0);
            SearchRound(dlg, emu, requests, answerSizes, f);
            std::printf(
                "round %d: raw %9.1f passes/s, configurator %9.1f passes/s, ratio %.3f, "
                "CPU %5.1f %%, search %.2f ms / raw %.2f ms\n",
                round + 1, raw, f.polling.back(), f.ratio.back(), f.cpuPolling.back() * 100.0,
                f.searchMs.back(), f.rawSearchMs.back());
        }
        fw::test::Click(d, fw::IDCANCEL);
    });
    dlg.DoModal();
    fw::SetDialogHook({});
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 12;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        std::string cpus;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &allowed)) cpus += (cpus.empty() ? "" : ",") + std::to_string(c);
        std::printf("processors allowed (both sides and the emulator): %s\n", cpus.c_str());
    }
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

    const Figures f = Measure(emu, folder.Path().string(), seconds, rounds);
    if (!f.found) {
        std::fprintf(stderr, "the configurator did not find the emulated meter\n");
        return 1;
    }
    PrintSpread("raw (bare client, flow + code):", f.raw, "passes/s");
    PrintSpread("configurator polling over TCP:", f.polling, "passes/s");
    PrintSpread("ratio configurator / raw:", f.ratio, "");
    PrintSpread("configurator CPU, polling on:", f.cpuPolling, "share of a core");
    PrintSpread("raw search replay:", f.rawSearchMs, "ms");
    PrintSpread("configurator search on the open line:", f.searchMs, "ms");
    PrintSpread("ratio search / raw replay:", f.search, "");
    std::printf("polling/raw ratio: %.3f\n", SpreadOf(f.ratio).median);
    std::printf("idle CPU %%: %.2f\n", f.cpuIdle * 100.0);
    std::printf("polling CPU %%: %.1f\n", SpreadOf(f.cpuPolling).median * 100.0);
    std::printf("search/raw replay ratio: %.2f\n", SpreadOf(f.search).median);
    return 0;
}
