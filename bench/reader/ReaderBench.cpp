// reader_bench: talvik-read over emulated TCP meters (frozen values, no event
// log, the same emulators for both sides), raw and program rounds in turn:
//  - raw: a bare client that, meter after meter, connects and sends the
//    requests talvik-read sends for one meter (recorded from its own run
//    through a relay), waiting for each answer;
//  - talvik-read --jobs 1 over all meters, and over one meter (the process
//    start included);
//  - talvik-read --jobs 8 over all meters;
//  - peak resident memory of talvik-read with --jobs 1 and --jobs 8.
// Each figure as min / median / max and the program's cost per meter over
// the raw side's, pair by pair.
//
//   reader_bench [meters, default 40] [rounds, default 5] [answer delay ms, default 0]
#include "bench/support/Figures.h"
#include "bench/support/Relay.h"
#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeList.h"
#include "tests/reader/ReaderProcess.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchfig::Clock;
using benchfig::Ms;

bool WriteBase(const std::filesystem::path& folder, const std::vector<uint16_t>& ports) {
    std::filesystem::create_directories(folder);
    CNodeList list;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        CNodeRecord* node = list.AddNode();
        node->SetName("Node " + std::to_string(i + 1));
        node->SetConnectionType(nodebase::kTypeTcp);
        CDeviceRecord device;
        device.SetName("Meter");
        device.SetNetNumber("1");
        device.SetIpAddress("127.0.0.1");
        device.SetIpPort(std::to_string(ports[i]));
        node->AddDevice(device);
    }
    std::ofstream(folder / "talvik.INI", std::ios::binary)
        << "[Settings\\CommPort]\r\nNumOfTry=1\r\nErrTimeout=0\r\n";
    return nodebase::WriteNodeBaseFile(nodebase::NodeBaseFilePath(folder.string()), list).Ok();
}

struct ReaderRun {
    double ms = -1;
    double peakRssMb = -1;
};

ReaderRun Read(const std::filesystem::path& folder, int jobs) {
    const auto out = folder / ("out" + std::to_string(jobs));
    std::filesystem::remove_all(out);
    const auto start = Clock::now();
    const readertest::ReaderResult r =
        readertest::RunReader(TALVIK_READER_BINARY,
                              {"--all", "--quiet", "--jobs", std::to_string(jobs), "--base",
                               (folder / "NodeBase.dat").string(), "--ini",
                               (folder / "talvik.INI").string(), "--out", out.string()},
                              folder.string());
    ReaderRun run;
    run.ms = Ms(Clock::now() - start);
    run.peakRssMb = static_cast<double>(r.peakRssKb) / 1024.0;
    if (r.status != 0) {
        std::fprintf(stderr, "jobs %d: exit %d\n%s", jobs, r.status, r.err.c_str());
        run.ms = -1;
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const int meterCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int delayMs = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
    testsupport::TempFolder folder;
    std::vector<std::unique_ptr<testsupport::EmulatorProcess>> meters;
    std::vector<uint16_t> ports;
    for (int i = 0; i < meterCount; ++i) {
        auto meter = std::make_unique<testsupport::EmulatorProcess>();
        std::string error;
        if (!meter->Start(testsupport::EmulatorOptions().Frozen().NoEventLog().Args(
                              {"--delay-ms", std::to_string(delayMs)}),
                          &error)) {
            std::fprintf(stderr, "emulator %d: %s\n", i + 1, error.c_str());
            return 1;
        }
        ports.push_back(meter->Port());
        meters.push_back(std::move(meter));
    }
    // What talvik-read sends to one meter, seen by a relay in front of it.
    benchfig::Relay relay(ports[0]);
    const auto recorded = folder.Path() / "recorded";
    const auto all = folder.Path() / "all";
    const auto one = folder.Path() / "one";
    if (!WriteBase(recorded, {relay.Port()}) || !WriteBase(all, ports) ||
        !WriteBase(one, {ports[0]}) || Read(recorded, 1).ms < 0) {
        std::fprintf(stderr, "could not prepare the run\n");
        return 1;
    }
    const std::vector<std::string> requests = relay.Requests();
    const std::vector<std::size_t> answerSizes = relay.AnswerSizes();

    std::vector<double> rawAll, rawOne, readAll, readOne, readEight, rss1, rss8;
    bool ok = !requests.empty();
    for (int round = -1; round < rounds && ok; ++round) {
        const auto start = Clock::now();
        for (const uint16_t port : ports)
            ok = ok && benchfig::RawSearchMs(port, requests, answerSizes) >= 0;
        const double raw = Ms(Clock::now() - start);
        const double raw1 = benchfig::RawSearchMs(ports[0], requests, answerSizes);
        const ReaderRun r1 = Read(all, 1);
        const ReaderRun single = Read(one, 1);
        const ReaderRun r8 = Read(all, 8);
        ok = ok && r1.ms >= 0 && single.ms >= 0 && r8.ms >= 0;
        if (round < 0) continue;  // warm-up
        rawAll.push_back(raw);
        rawOne.push_back(raw1);
        readAll.push_back(r1.ms);
        readOne.push_back(single.ms);
        readEight.push_back(r8.ms);
        rss1.push_back(r1.peakRssMb);
        rss8.push_back(r8.peakRssMb);
    }
    const double meters1 = meterCount;
    std::vector<double> rawPer, readPer, overPer, overOne;
    for (std::size_t i = 0; i < rawAll.size(); ++i) {
        rawPer.push_back(rawAll[i] / meters1);
        readPer.push_back(readAll[i] / meters1);
        overPer.push_back((readAll[i] - rawAll[i]) / meters1);
        overOne.push_back(readOne[i] - rawOne[i]);
    }
    std::printf("%d TCP meters, answers after %d ms, %zu requests per meter, %zu rounds\n",
                meterCount, delayMs, requests.size(), rawAll.size());
    benchfig::Print("raw: per meter (connect + requests)", rawPer, "ms");
    benchfig::Print("talvik-read --jobs 1: per meter", readPer, "ms");
    benchfig::Print("per-meter overhead over raw", overPer, "ms");
    benchfig::Print("ratio per meter talvik-read / raw", benchfig::Ratios(readAll, rawAll), "");
    benchfig::Print("raw: one meter", rawOne, "ms");
    benchfig::Print("talvik-read, one meter (process start too)", readOne, "ms");
    benchfig::Print("one-meter run over raw", overOne, "ms");
    benchfig::Print("talvik-read --jobs 8: all meters", readEight, "ms");
    benchfig::Print("ratio --jobs 1 / --jobs 8", benchfig::Ratios(readAll, readEight), "");
    benchfig::Print("talvik-read --jobs 1: peak RSS", rss1, "MB");
    benchfig::Print("talvik-read --jobs 8: peak RSS", rss8, "MB");
    if (!ok) std::printf("a round failed\n");
    return ok ? 0 : 1;
}
