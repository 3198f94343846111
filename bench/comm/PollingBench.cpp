// Polling over TCP on 127.0.0.1: how many polling passes (flow and converter
// code) the configurator makes per second against the meter emulator,
// compared with the emulator's raw answer rate for the same two requests
// from a bare socket client; and the configurator's CPU use while it sits
// idle with polling off and with polling on.
//
//   polling_bench [seconds per measurement, default 3]
//
// The configurator here is the real main window (offscreen platform), its
// engine and worker, and the real Transport.so from the build folder.
#include "base/Profile.h"
#include "exchange/ChannelSettings.h"
#include "framework/Dialog.h"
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

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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
    uint8_t answer[9];   // ADDR CMD N + 4 value bytes + CRC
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

struct Window {
    double passesPerSecond = 0;
    double cpuIdleOff = 0;   // share of one core
    double cpuPolling = 0;
    bool found = false;
};

Window MeasureWindow(testsupport::EmulatorProcess& emu, const std::string& programDir, double seconds) {
    Window result;
    CMainDlg dlg;
    dlg.ProgramDir = programDir;
    dlg.ShutdownPauseMs = 0;
    fw::SetDialogHook([&](fw::CDialog& d, int templateId) {
        if (templateId != res::IDD_MAIN) return;
        dlg.PollCurrent = 0;
        testsupport::ChooseEmulatedTcpMeter(dlg, emu.Port());
        dlg.StartDeviceSearch();
        fw::test::WaitUntil([&] { return dlg.WorkerCommand != kWorkerRunJob && dlg.Busy == 0; }, 10000);
        result.found = dlg.DeviceFound == 1;

        // The window's own event loop, sleeping until its events come.
        const auto idle = [&] {
            QEventLoop loop;
            QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
            loop.exec();
        };
        double cpu = CpuSeconds();
        auto start = Clock::now();
        idle();
        result.cpuIdleOff = (CpuSeconds() - cpu) / Seconds(Clock::now() - start);

        dlg.PollCurrent = 1;
        const long before = Answers(emu);
        cpu = CpuSeconds();
        start = Clock::now();
        idle();
        const double wall = Seconds(Clock::now() - start);
        result.cpuPolling = (CpuSeconds() - cpu) / wall;
        result.passesPerSecond = static_cast<double>(Answers(emu) - before) / 2.0 / wall;
        dlg.PollCurrent = 0;
        fw::test::Click(d, fw::IDCANCEL);
    });
    dlg.DoModal();
    fw::SetDialogHook({});
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    res::RegisterAll();

    testsupport::TempFolder folder;
    std::filesystem::create_symlink(
        std::filesystem::path(testsupport::EmulatorProcess::BinaryFolder()) / "Transport.so",
        folder.Path() / "Transport.so");
    fw::SetProfilePath(folder / "talvik.INI");
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 0);

    testsupport::EmulatorProcess emu;
    testsupport::EmulatorOptions options;
    options.line = testsupport::EmulatorLine::Tcp;
    options.frozen = true;
    std::string error;
    if (!emu.Start(options, &error)) {
        std::fprintf(stderr, "emulator did not start: %s\n", error.c_str());
        return 1;
    }

    const double raw = RawPassesPerSecond(emu.Port(), seconds);
    const Window window = MeasureWindow(emu, folder.Path().string(), seconds);
    if (!window.found) {
        std::fprintf(stderr, "the configurator did not find the emulated meter\n");
        return 1;
    }
    std::printf("raw answer rate (bare client, flow + ADC code): %10.1f passes/s\n", raw);
    std::printf("configurator polling over TCP:                 %10.1f passes/s\n",
                window.passesPerSecond);
    std::printf("ratio configurator / raw:                      %10.3f\n",
                raw > 0 ? window.passesPerSecond / raw : 0.0);
    std::printf("configurator CPU, idle with polling off:       %10.2f %% of one core\n",
                window.cpuIdleOff * 100.0);
    std::printf("configurator CPU, polling on:                  %10.2f %% of one core\n",
                window.cpuPolling * 100.0);
    return 0;
}
