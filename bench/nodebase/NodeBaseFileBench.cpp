// Load and save of a large NodeBase.dat: 10,000 nodes with 10 devices each
// (about 28 MB). Goal: each under 0.5 s. Run by hand.
#include "nodebase/NodeBase.h"
#include "nodebase/NodeBaseFile.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kNodes = 10000, kDevices = 10, kRounds = 5;

// The counts are fixed, so a save and a load work on the same 10,000 nodes and 100,000 devices in
// each run. One device record is built on the stack per meter and handed to its node; the node
// pointer is used only until the next AddNode.
void Fill(CNodeList& list) {
    for (int n = 0; n < kNodes; ++n) {
        CNodeRecord* node = list.AddNode();
        node->SetName("node " + std::to_string(n));
        node->SetConnectionType("IP network(TCP)");
        for (int d = 0; d < kDevices; ++d) {
            CDeviceRecord device;
            device.SetName("meter " + std::to_string(d));
            device.SetNetNumber(std::to_string(d + 1));
            device.SetIpAddress("10.0.0." + std::to_string(d + 1));
            device.SetIpPort("950");
            node->AddDevice(device);
        }
    }
}

template <class F>
double BestSeconds(F&& run) {
    // Starts above any real time so that the first round replaces it. The minimum of the rounds is
    // kept because other work on the machine can only lengthen a round.
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

}  // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() / "talvik-bench-nodebase";
    std::filesystem::create_directories(folder);
    const std::string path = nodebase::NodeBaseFilePath(folder.string());

    CNodeBase base;
    Fill(base.List);
    bool ok = true;
    // After a failed round the && skips the call in the rounds that follow, so the times mean
    // something only while ok stays true.
    const double save = BestSeconds([&] { ok = ok && base.Save(path).Ok(); });
    // The base is already filled when it loads, so the count also shows that a load replaces the
    // list: adding to it would give 20,000 nodes.
    const double load = BestSeconds([&] {
        const NodeBaseFileResult r = base.Load(path);
        ok = ok && r.outcome == NodeBaseFileResult::Outcome::Loaded &&
             base.List.GetNodeCount() == kNodes;
    });
    std::printf("NodeBase.dat %d nodes x %d devices, %llu bytes\n", kNodes, kDevices,
                static_cast<unsigned long long>(std::filesystem::file_size(path)));
    std::printf("save: %.3f s  (goal < 0.5 s)%s\n", save, save < 0.5 ? "" : "  SLOW");
    std::printf("load: %.3f s  (goal < 0.5 s)%s\n", load, load < 0.5 ? "" : "  SLOW");
    // Comes after the file size is printed, since file_size needs the file to exist.
    std::filesystem::remove_all(folder);
    if (!ok) std::printf("a load or save failed\n");
    return ok ? 0 : 1;
}
