// The transport library's exchange time against the raw round trip of the
// same line, in one run:
//   1. TCP on 127.0.0.1: Exchange through Transport.so vs a plain socket
//      sending the same frame to the same emulator and reading the answer.
//   2. A pty with the emulator pacing its bytes at 9600 baud: Exchange vs
//      the line time of the request and answer frames.
//   3. CPU used while idle and while waiting for an answer that never comes.
// Goal: within 1.2× the raw round trip on loopback; idle CPU near zero.
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TransportLibrary.h"
#include "transport/Frame.h"
#include "transport/ReadTimeout.h"

#include <asio.hpp>

#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;
using testsupport::EmulatorProcess;
using testsupport::ExchangeCall;

// Times of one series of exchanges, in microseconds.
struct Stats {
    double medianUs = 0, meanUs = 0;
};

// Takes its own copy because it sorts. An even count gives the upper of the two middle values: 1,
// 2, 3, 10 has the median 3 and the mean 4, which shows how one slow round pulls the mean but not
// the median. An empty series gives zeros.
Stats Summarise(std::vector<double> us) {
    Stats s;
    if (us.empty()) return s;
    std::sort(us.begin(), us.end());
    s.medianUs = us[us.size() / 2];
    for (double v : us) s.meanUs += v;
    s.meanUs /= static_cast<double>(us.size());
    return s;
}

// User plus system time of this process with all its threads, so work the transport library does
// on threads of its own is counted. The emulators are separate processes and are not.
double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Splits the stat line at white space; items 13 and 14, counted from 0, are user and system time
// in clock ticks. At 100 ticks per second, 20 + 5 ticks give 0.25 s. This counting holds while the
// program name, item 1, contains no space. A process that is gone yields no items and the result
// 0.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    std::vector<std::string> fields;
    while (stat >> field) fields.push_back(field);
    if (fields.size() < 15) return 0;
    return static_cast<double>(std::stol(fields[13]) + std::stol(fields[14])) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The reference figure: the same 4-byte read of parameter 5 that Exchanges sends, without the
// library. Connecting and building the frame stay outside the timed part. A socket error throws,
// as asio does without an error_code argument.
Stats RawTcp(uint16_t port, int rounds) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    // Without this, Nagle's algorithm could hold back small writes and add its delay to the
    // reference.
    socket.set_option(asio::ip::tcp::no_delay(true));
    const std::vector<uint8_t> body = ExchangeCall::Read(5, 4);
    const std::vector<uint8_t> frame = wire::BuildRequestFrame(1, body.data(), body.size());
    // The read below returns only when all 9 bytes are in, so the time covers the whole answer:
    // address, command, length, 4 value bytes and a 2-byte CRC.
    std::vector<uint8_t> answer(9);
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        asio::write(socket, asio::buffer(frame));
        asio::read(socket, asio::buffer(answer));
        times.push_back(Us(Clock::now() - start));
    }
    return Summarise(times);
}

// Ends at the first failed exchange and leaves stats as it was, so a series with a failure gives
// no figures. The clock starts after the request is built, so only Run is timed.
bool Exchanges(ITransport& transport, int rounds, Stats& stats) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        ExchangeCall call;
        call.request = ExchangeCall::Read(5, 4);
        const auto start = Clock::now();
        if (call.Run(transport) != 0) {
            std::printf("exchange failed: %s\n", transport.GetErrorText());
            return false;
        }
        times.push_back(Us(Clock::now() - start));
    }
    stats = Summarise(times);
    return true;
}

}  // namespace

int main() {
    testsupport::TransportLibrary library;
    if (!library.Loaded()) {
        std::printf("cannot load Transport.so: %s\n", library.Error().c_str());
        return 1;
    }
    testsupport::RecordingEvents events;
    std::string error;

    // 1. TCP on loopback.
    EmulatorProcess tcpMeter;
    if (!tcpMeter.Start(EmulatorOptions().Line(EmulatorLine::Tcp), &error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    const int rounds = 3000;
    RawTcp(tcpMeter.Port(), 200);  // warm-up
    // Measured before the library connects to the same emulator, so the two clients do not compete
    // for it.
    const Stats raw = RawTcp(tcpMeter.Port(), rounds);
    ITransport* transport = library.Create();
    testsupport::ConnectBlock tcpBlock(kConnectionTcp, tcpMeter.Port(), 9600, "127.0.0.1", "",
                                       &events);
    tcpBlock.params.readTimeoutMs = 1000;
    if (transport->Connect(tcpBlock.Params()) != 0) {
        std::printf("connect failed: %s\n", transport->GetErrorText());
        return 1;
    }
    Stats lib;
    // Uses the same lib as the measured series, which then overwrites these figures.
    Exchanges(*transport, 200, lib);  // warm-up
    if (!Exchanges(*transport, rounds, lib)) return 1;
    std::printf("TCP 127.0.0.1, %d rounds of a 4-byte read:\n", rounds);
    std::printf("  raw socket round trip   median %8.1f us  mean %8.1f us\n", raw.medianUs,
                raw.meanUs);
    std::printf("  Transport.so Exchange   median %8.1f us  mean %8.1f us\n", lib.medianUs,
                lib.meanUs);
    std::printf("  ratio (median)          %8.2f   (goal <= 1.20)\n", lib.medianUs / raw.medianUs);

    // 3. CPU while idle with the line open, and while an answer is awaited.
    const double emuBefore = ProcessCpuSeconds(tcpMeter.Pid());
    double cpu0 = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double idleCpu = CpuSeconds() - cpu0;
    const double emuIdle = ProcessCpuSeconds(tcpMeter.Pid()) - emuBefore;
    // The same transport object is connected again below, to the silent emulator, so the first
    // line is closed here.
    transport->Close();

    EmulatorProcess silent;
    if (!silent.Start(EmulatorOptions().Line(EmulatorLine::Tcp).Args({"--no-answer"}), &error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    testsupport::ConnectBlock silentBlock(kConnectionTcp, silent.Port(), 9600, "127.0.0.1", "",
                                          &events);
    // Sets how long the exchange waits for the answer that will not come, and so the 1 s named in
    // the printed line.
    silentBlock.params.readTimeoutMs = 1000;
    transport->Connect(silentBlock.Params());
    ExchangeCall waiting;
    waiting.request = ExchangeCall::Read(5, 4);
    cpu0 = CpuSeconds();
    // The result is ignored because this exchange is expected to fail; only the processor time
    // spent waiting matters.
    waiting.Run(*transport);
    const double waitCpu = CpuSeconds() - cpu0;
    transport->Close();
    std::printf(
        "CPU time: idle 1 s with the line open %.4f s; waiting 1 s for an answer %.4f s; "
        "emulator idle 1 s %.4f s\n",
        idleCpu, waitCpu, emuIdle);

    // 2. A pty paced at 9600 baud.
    const int baud = 9600;
    EmulatorProcess ptyMeter;
    if (!ptyMeter.Start(EmulatorOptions()
                            .Line(EmulatorLine::Pty)
                            .Args({"--pace", "--baud", std::to_string(baud)}),
                        &error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    // Ties port number 1 to the emulator's pty. The library is then loaded a second time from this
    // folder, and the connection below asks for port 1.
    testsupport::TransportFolder folder({{1, ptyMeter.Path()}});
    testsupport::TransportLibrary paced(folder.LibraryPath());
    ITransport* serial = paced.Create();
    testsupport::ConnectBlock serialBlock(kConnectionDirect, 1, baud, "", "", &events);
    if (serial->Connect(serialBlock.Params()) != 0) {
        std::printf("pty connect failed: %s\n", serial->GetErrorText());
        return 1;
    }
    Stats line;
    // Far fewer than on TCP because the line itself is slow: at about 17.7 ms per exchange 100
    // rounds take some 1.8 s, where 3000 would take 53 s.
    const int serialRounds = 100;
    if (!Exchanges(*serial, serialRounds, line)) return 1;
    // Ten bit times per byte: start bit, eight data bits and stop bit. For 17 bytes at 9600 baud
    // that is 170 / 9600 s, about 17,708 us, the least time the two frames can take one after the
    // other.
    const double lineUs = 1e6 * 10.0 * (8 + 9) / baud;
    std::printf("pty paced at %d baud, %d rounds of a 4-byte read (8 + 9 bytes):\n", baud,
                serialRounds);
    std::printf("  line time of both frames          %8.1f us\n", lineUs);
    std::printf("  Transport.so Exchange   median %8.1f us  mean %8.1f us\n", line.medianUs,
                line.meanUs);
    std::printf("  ratio (median)          %8.2f\n", line.medianUs / lineUs);
    serial->Close();
    serial->Release();
    transport->Release();
    return 0;
}
