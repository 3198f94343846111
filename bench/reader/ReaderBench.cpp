// reader_bench: 50 emulated meters on TCP, read by talvik-read with --jobs 1
// and with --jobs 8; prints the seconds of each run and their ratio.
#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeList.h"
#include "tests/reader/ReaderProcess.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMeters = 50;
// Each answer comes this late, as over a real network and converter.
constexpr int kAnswerDelayMs = 10;

// Takes running emulators, since each one's port is known only from Port() after its start. All
// devices share net number 1 and the loopback address, so the port alone tells the meters apart.
bool WriteBase(const std::string& path,
               const std::vector<std::unique_ptr<testsupport::EmulatorProcess>>& meters) {
    CNodeList list;
    for (std::size_t i = 0; i < meters.size(); ++i) {
        CNodeRecord* node = list.AddNode();
        node->SetName("Node " + std::to_string(i + 1));
        node->SetConnectionType(nodebase::kTypeTcp);
        CDeviceRecord device;
        device.SetName("Meter");
        device.SetNetNumber("1");
        device.SetIpAddress("127.0.0.1");
        device.SetIpPort(std::to_string(meters[i]->Port()));
        node->AddDevice(device);
    }
    return nodebase::WriteNodeBaseFile(path, list).outcome == NodeBaseFileResult::Outcome::Saved;
}

// Times the whole child process, from its start to its exit, so start-up and file work count too.
// Each job count writes to its own folder, out1 or out8, so the second run never meets the first
// one's output. A nonzero exit is printed but the time is still returned.
double ReadAll(const testsupport::TempFolder& folder, int jobs) {
    const auto start = std::chrono::steady_clock::now();
    const readertest::ReaderResult r = readertest::RunReader(
        TALVIK_READER_BINARY,
        {"--all", "--quiet", "--jobs", std::to_string(jobs), "--base", folder / "NodeBase.dat",
         "--ini", folder / "talvik.INI", "--out", folder / ("out" + std::to_string(jobs))},
        folder.Path().string());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.status != 0) std::fprintf(stderr, "jobs %d: exit %d\n%s", jobs, r.status, r.err.c_str());
    return seconds;
}

}  // namespace

int main() {
    testsupport::TempFolder folder;
    // Held by pointer so that the vector can grow without moving a running emulator. Declared
    // after the folder, so the emulators are destroyed before it.
    std::vector<std::unique_ptr<testsupport::EmulatorProcess>> meters;
    for (int i = 0; i < kMeters; ++i) {
        auto meter = std::make_unique<testsupport::EmulatorProcess>();
        std::string error;
        // With one job the delays add up: at a single request per meter, 50 x 10 ms is already 0.5
        // s. That waiting is what parallel jobs can overlap.
        if (!meter->Start(testsupport::EmulatorOptions().Frozen().Args(
                              {"--delay-ms", std::to_string(kAnswerDelayMs)}),
                          &error)) {
            std::fprintf(stderr, "emulator %d: %s\n", i + 1, error.c_str());
            return 1;
        }
        meters.push_back(std::move(meter));
    }
    if (!WriteBase(folder / "NodeBase.dat", meters)) {
        std::fprintf(stderr, "could not write the node base\n");
        return 1;
    }
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the first reader starts.
    std::ofstream(folder / "talvik.INI", std::ios::binary)
        << "[Settings\\CommPort]\r\nNumOfTry=1\r\nErrTimeout=0\r\n";

    // Both runs read the same emulators and the same base, one after the other, so only the job
    // count differs.
    const double one = ReadAll(folder, 1);
    const double eight = ReadAll(folder, 8);
    std::printf("%d TCP meters, answers after %d ms\n", kMeters, kAnswerDelayMs);
    // Above 1 the eight jobs were faster: 4.00 s against 0.50 s prints 8.00.
    std::printf("--jobs 1: %.2f s\n--jobs 8: %.2f s\nratio: %.2f\n", one, eight,
                eight > 0 ? one / eight : 0.0);
    return 0;
}
