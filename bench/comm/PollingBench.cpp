// Polling over TCP on 127.0.0.1 against the meter emulator (frozen values,
// no event log: the same emulator serves both sides), raw and configurator
// taken in turn in short slices, the order swapped every round so neither
// side always runs first:
//  - raw: request/answer pairs of the flow and the converter code per second
//    from a bare socket client;
//  - configurator: polling passes per second of the real main window (its
//    engine, worker and window thread on the offscreen platform, and the real
//    Transport.so from the build folder), and its CPU use meanwhile;
//  - CPU per pass: the raw client's thread against the engine's threads
//    (every thread but the window's: the worker, which runs the transport),
//    each side's own thread clocks over its own slice, same pinning; the
//    window thread's and the whole process's are printed beside them;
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
#include <dirent.h>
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
#include <ctime>
#include <map>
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

double ClockSeconds(clockid_t clock) {
    timespec t{};
    if (::clock_gettime(clock, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The CPU clock of a thread of this process by its id (as
// pthread_getcpuclockid builds it), to the nanosecond unlike /proc's ticks.
clockid_t ThreadCpuClock(pid_t tid) { return (~static_cast<clockid_t>(tid) << 3) | 6; }

// CPU seconds so far of each thread of this process but the window thread
// (the main one), by thread id.
std::map<pid_t, double> EngineThreadsCpu() {
    std::map<pid_t, double> cpu;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return cpu;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(tasks)) {
        const pid_t tid = static_cast<pid_t>(std::atol(entry->d_name));
        if (tid > 0 && tid != self) cpu[tid] = ClockSeconds(ThreadCpuClock(tid));
    }
    ::closedir(tasks);
    return cpu;
}

// What the engine's threads used between two snapshots; a thread started
// meanwhile counts from zero.
double EngineCpuSince(const std::map<pid_t, double>& before) {
    double used = 0;
    for (const auto& [tid, seconds] : EngineThreadsCpu()) {
        const auto was = before.find(tid);
        used += seconds - (was == before.end() ? 0.0 : was->second);
    }
    return used;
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

struct RawSlice {
    double passesPerSecond = 0;
    double cpuPerPassUs = 0;  // the client thread's CPU
};

// Request/answer pairs of parameters 5 and 3 per second from a bare client
// (blocking send and recv: two system calls a request), and its CPU per pair.
RawSlice RawPasses(uint16_t port, double seconds) {
    RawSlice slice;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return slice;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return slice;
    }
    const std::array<std::vector<uint8_t>, 2> frames = {ReadFrame(5), ReadFrame(3)};
    uint8_t answer[9];  // ADDR CMD N + 4 value bytes + CRC
    long passes = 0;
    const double cpu = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto start = Clock::now();
    while (Seconds(Clock::now() - start) < seconds) {
        for (const auto& frame : frames) {
            if (::send(fd, frame.data(), frame.size(), 0) != static_cast<ssize_t>(frame.size()) ||
                !ReadExactly(fd, answer, sizeof answer)) {
                ::close(fd);
                return {};
            }
        }
        ++passes;
    }
    const double used = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
    slice.passesPerSecond = static_cast<double>(passes) / Seconds(Clock::now() - start);
    if (passes > 0) slice.cpuPerPassUs = used / static_cast<double>(passes) * 1e6;
    ::close(fd);
    return slice;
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
    // CPU per pass in microseconds, and engine / raw round by round.
    std::vector<double> rawCpuUs, engineCpuUs, windowCpuUs, processCpuUs, cpuRatio;
    std::vector<double> search;  // search time / raw replay time, pair by pair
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
    const double windowCpu = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    const std::map<pid_t, double> engineCpu = EngineThreadsCpu();
    const auto start = Clock::now();
    dlg.PollCurrent = 1;
    RunEventLoop(seconds);
    dlg.PollCurrent = 0;
    const double wall = Seconds(Clock::now() - start);
    const double engineUsed = EngineCpuSince(engineCpu);
    const double windowUsed = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - windowCpu;
    const double processUsed = CpuSeconds() - cpu;
    const double passes = static_cast<double>(Requests(dlg) - before) / 2.0;
    f.cpuPolling.push_back(processUsed / wall);
    f.polling.push_back(passes / wall);
    const double perPassUs = passes > 0 ? 1e6 / passes : 0;
    f.engineCpuUs.push_back(engineUsed * perPassUs);
    f.windowCpuUs.push_back(windowUsed * perPassUs);
    f.processCpuUs.push_back(processUsed * perPassUs);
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
            RawSlice raw;
            if (round % 2 == 0) {
                raw = RawPasses(emu.Port(), seconds);
                PollingRound(dlg, seconds, f);
            } else {
                PollingRound(dlg, seconds, f);
                raw = RawPasses(emu.Port(), seconds);
            }
            f.raw.push_back(raw.passesPerSecond);
            f.ratio.push_back(raw.passesPerSecond > 0 ? f.polling.back() / raw.passesPerSecond
                                                      : 0.0);
            f.rawCpuUs.push_back(raw.cpuPerPassUs);
            f.cpuRatio.push_back(raw.cpuPerPassUs > 0 ? f.engineCpuUs.back() / raw.cpuPerPassUs
                                                      : 0.0);
            SearchRound(dlg, emu, requests, answerSizes, f);
            std::printf(
                "round %d: raw %9.1f passes/s, configurator %9.1f passes/s, ratio %.3f, "
                "CPU %5.1f %%, CPU per pass: raw %.2f us, engine %.2f us (ratio %.3f), "
                "window %.2f us, search %.2f ms / raw %.2f ms\n",
                round + 1, raw.passesPerSecond, f.polling.back(), f.ratio.back(),
                f.cpuPolling.back() * 100.0, raw.cpuPerPassUs, f.engineCpuUs.back(),
                f.cpuRatio.back(), f.windowCpuUs.back(), f.searchMs.back(), f.rawSearchMs.back());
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
    PrintSpread("CPU per pass, raw client thread:", f.rawCpuUs, "us");
    PrintSpread("CPU per pass, engine threads:", f.engineCpuUs, "us");
    PrintSpread("CPU per pass, engine / raw:", f.cpuRatio, "");
    PrintSpread("CPU per pass, window thread:", f.windowCpuUs, "us");
    PrintSpread("CPU per pass, whole process:", f.processCpuUs, "us");
    PrintSpread("raw search replay:", f.rawSearchMs, "ms");
    PrintSpread("configurator search on the open line:", f.searchMs, "ms");
    PrintSpread("ratio search / raw replay:", f.search, "");
    std::printf("polling/raw ratio: %.3f\n", SpreadOf(f.ratio).median);
    std::printf("idle CPU %%: %.2f\n", f.cpuIdle * 100.0);
    std::printf("polling CPU %%: %.1f\n", SpreadOf(f.cpuPolling).median * 100.0);
    std::printf("polling CPU per pass engine/raw ratio: %.3f\n", SpreadOf(f.cpuRatio).median);
    std::printf("search/raw replay ratio: %.2f\n", SpreadOf(f.search).median);
    return 0;
}
