// Load and save of a large NodeBase.dat (nodes x 10 devices), raw and
// program rounds in turn:
//  - load: CNodeBase::Load against a plain read of the whole file;
//  - save after a change of the choice: CNodeBase::Save against a raw
//    durable write of the same bytes (new file, flush, rename, folder flush);
//  - save of the bytes the file already holds;
//  - emptying the list.
// Each figure as min / median / max and the ratio program / raw pair by pair.
//
//   bench_nodebase_file [nodes, default 10000] [rounds, default 7]
#include "bench/support/Figures.h"
#include "nodebase/NodeBase.h"
#include "nodebase/NodeBaseFile.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using benchfig::Clock;
using benchfig::Ms;

constexpr int kDevices = 10;

void Fill(CNodeList& list, int nodes) {
    for (int n = 0; n < nodes; ++n) {
        CNodeRecord* node = list.AddNode();
        node->SetName("node " + std::to_string(n));
        node->SetConnectionType(nodebase::kTypeTcp);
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
double TimeMs(F&& run) {
    const auto start = Clock::now();
    run();
    return Ms(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    const int nodes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    testsupport::TempFolder folder;
    const std::string path = nodebase::NodeBaseFilePath(folder.Path().string());
    const std::string rawCopy = folder / "raw-copy.dat";

    CNodeBase base;
    Fill(base.List, nodes);
    bool ok = base.Save(path).Ok();
    std::string bytes;
    std::vector<double> rawRead, load, rawWrite, save, saveSame, emptied;
    for (int round = -1; round < rounds && ok; ++round) {
        double r = 0, l = 0, w = 0, s = 0, same = 0, e = 0;
        r = TimeMs([&] { ok = ok && benchfig::RawRead(path, bytes); });
        l = TimeMs([&] { ok = ok && base.Load(path).Ok() && base.List.GetNodeCount() == nodes; });
        w = TimeMs([&] { ok = ok && benchfig::RawDurableWrite(rawCopy, bytes); });
        // Another device of the last node chosen: the bytes change near the end.
        ok = ok && base.List.Choose(nodes - 1, (round + 2) % kDevices);
        s = TimeMs([&] { ok = ok && base.Save(path).Ok(); });
        same = TimeMs([&] { ok = ok && base.Save(path).Ok(); });
        e = TimeMs([&] { base.List.RemoveAll(); });
        if (round < 0) continue;  // warm-up
        rawRead.push_back(r);
        load.push_back(l);
        rawWrite.push_back(w);
        save.push_back(s);
        saveSame.push_back(same);
        emptied.push_back(e);
    }
    std::printf("NodeBase.dat %d nodes x %d devices, %zu bytes, %d rounds\n", nodes, kDevices,
                benchfig::RawRead(path).size(), rounds);
    benchfig::Print("raw: plain read of the file", rawRead, "ms");
    benchfig::Print("program: load", load, "ms");
    benchfig::Print("ratio load / raw read", benchfig::Ratios(load, rawRead), "");
    benchfig::Print("raw: durable write of the same bytes", rawWrite, "ms");
    benchfig::Print("program: save, choice changed", save, "ms");
    benchfig::Print("ratio save / raw write", benchfig::Ratios(save, rawWrite), "");
    benchfig::Print("program: save, bytes as in the file", saveSame, "ms");
    benchfig::Print("program: list emptied", emptied, "ms");
    if (!ok) std::printf("a load or save failed\n");
    return ok ? 0 : 1;
}
