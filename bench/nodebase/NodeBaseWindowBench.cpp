// The node base window on a large NodeBase.dat (nodes x 10 devices, the last
// device of the last node chosen before), raw and program rounds in turn:
//  - raw: the file read whole with plain reads;
//  - program: the file loaded into the list (CNodeBase::Load), the window
//    opened on it until it is up with its tree built and its first events
//    served, and closed (the window destroyed, then the list emptied);
//  - peak resident memory of a process that does only the one or the other,
//    of one that only loads the list (the records' own share), and of one
//    that closes the window with OK on the device chosen before, saving
//    through the base (the file compared whole, found the same).
// Each figure as min / median / max and the ratio program / raw pair by pair.
//
//   bench_nodebase_window [nodes, default 50000] [rounds, default 7]
#include "bench/support/Figures.h"
#include "framework/Dialog.h"
#include "framework/testing/TestDriver.h"
#include "nodebase/NodeBase.h"
#include "nodebase/NodeBaseDlg.h"
#include "nodebase/NodeBaseFile.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "tests/support/TempFolder.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using benchfig::Clock;
using benchfig::Ms;

constexpr int kDevices = 10;

bool WriteBase(const std::string& path, int nodes) {
    CNodeList list;
    for (int n = 0; n < nodes; ++n) {
        CNodeRecord* node = list.AddNode();
        node->SetName("node " + std::to_string(n));
        node->SetConnectionType(nodebase::kTypeTcp);
        node->SetSelected(n == nodes - 1 ? 1 : 0);
        for (int d = 0; d < kDevices; ++d) {
            CDeviceRecord device;
            device.SetName("meter " + std::to_string(d));
            device.SetNetNumber(std::to_string(d + 1));
            device.SetIpAddress("10.0.0." + std::to_string(d + 1));
            device.SetIpPort("950");
            device.SetSelected(d == kDevices - 1 ? 1 : 0);
            node->AddDevice(device);
        }
    }
    return nodebase::WriteNodeBaseFile(path, list).Ok();
}

struct ProgramRound {
    double loadMs = 0, openMs = 0, closeMs = 0, freeMs = 0;
    bool ok = false;
};

ProgramRound RunProgram(const std::string& path, int nodes) {
    ProgramRound r;
    CNodeBase base;
    const auto start = Clock::now();
    r.ok = base.Load(path).Ok() && base.List.GetNodeCount() == nodes;
    const auto loaded = Clock::now();
    r.loadMs = Ms(loaded - start);
    Clock::time_point closing;
    fw::SetDialogHook([&](fw::CDialog& dlg, int) {
        fw::test::ProcessEvents();
        r.openMs = Ms(Clock::now() - loaded);
        const fw::CTreeCtrl& tree = *dlg.GetTreeCtrl(res::nodebase::IDC_TREE);
        r.ok = r.ok && tree.GetSelectedItem() != nullptr;
        closing = Clock::now();
        dlg.EndDialog(fw::IDCANCEL);
    });
    {
        CNodeBaseDlg dlg(base.List);
        dlg.DoModal();
    }
    const auto closed = Clock::now();
    r.closeMs = Ms(closed - closing);
    base.List.RemoveAll();
    r.freeMs = Ms(Clock::now() - closed);
    fw::SetDialogHook({});
    return r;
}

// The window over the file, saving through the base, closed with OK on the
// device chosen before: the save finds the file as it is (the whole file
// compared) and leaves it.
bool RunChoice(const std::string& path) {
    CNodeBase base;
    bool ok = base.Load(path).Ok();
    fw::SetDialogHook([&](fw::CDialog& dlg, int) {
        fw::test::ProcessEvents();
        ok = ok && fw::test::Click(dlg, fw::IDOK);
    });
    {
        CNodeBaseDlg dlg(base.List);
        dlg.SetStore(&base);
        ok = dlg.DoModal() == fw::IDOK && ok;
    }
    fw::SetDialogHook({});
    return ok && !base.HasUnsavedEdits();
}

// One side alone in this process, for its peak memory.
int RunAlone(const char* side, const std::string& path, int nodes) {
    bool ok = false;
    if (std::strcmp(side, "raw") == 0) {
        ok = !benchfig::RawRead(path).empty();
    } else if (std::strcmp(side, "list") == 0) {
        CNodeBase base;
        ok = base.Load(path).Ok();
    } else if (std::strcmp(side, "choice") == 0) {
        ok = RunChoice(path);
    } else {
        ok = RunProgram(path, nodes).ok;
    }
    std::printf("peak-rss-mb %.1f\n", benchfig::OwnPeakRssMb());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 5 && std::strcmp(argv[1], "--alone") == 0) {
        // The raw side is a bare process: no toolkit, only the read; so is
        // the list alone, the share of the records in the program's figure.
        if (std::strcmp(argv[2], "raw") == 0 || std::strcmp(argv[2], "list") == 0)
            return RunAlone(argv[2], argv[3], 0);
        QApplication app(argc, argv);
        res::RegisterAll();
        return RunAlone(argv[2], argv[3], std::atoi(argv[4]));
    }
    const int nodes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    QApplication app(argc, argv);
    res::RegisterAll();

    testsupport::TempFolder folder;
    const std::string path = folder / "NodeBase.dat";
    if (!WriteBase(path, nodes)) {
        std::fprintf(stderr, "could not write the node base\n");
        return 1;
    }
    std::vector<double> raw, load, open, loadOpen, close, freed, rssRaw, rssList, rssProgram,
        rssChoice;
    bool ok = true;
    RunProgram(path, nodes);  // warm-up: the file in the page cache, the code paged in
    std::string rawBytes;
    benchfig::RawRead(path, rawBytes);
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        ok = ok && benchfig::RawRead(path, rawBytes);
        raw.push_back(Ms(Clock::now() - start));
        const ProgramRound p = RunProgram(path, nodes);
        ok = ok && p.ok;
        load.push_back(p.loadMs);
        open.push_back(p.openMs);
        loadOpen.push_back(p.loadMs + p.openMs);
        close.push_back(p.closeMs);
        freed.push_back(p.freeMs);
    }
    const std::string self = benchfig::SelfPath();
    const std::string count = std::to_string(nodes);
    for (int round = 0; round < std::min(rounds, 5); ++round) {
        const std::string alone = "'" + self + "' --alone ";
        const std::string args = " '" + path + "' " + count + " 2>/dev/null";
        rssRaw.push_back(benchfig::ChildPeakRssMb(alone + "raw" + args));
        rssList.push_back(benchfig::ChildPeakRssMb(alone + "list" + args));
        rssProgram.push_back(benchfig::ChildPeakRssMb(alone + "program" + args));
        rssChoice.push_back(benchfig::ChildPeakRssMb(alone + "choice" + args));
    }
    std::printf("node base window: %d nodes x %d devices, %llu bytes, %d rounds\n", nodes, kDevices,
                static_cast<unsigned long long>(benchfig::RawRead(path).size()), rounds);
    benchfig::Print("raw: plain read of the file", raw, "ms");
    benchfig::Print("program: load into the list", load, "ms");
    benchfig::Print("program: window open (list in memory)", open, "ms");
    benchfig::Print("program: load + window open", loadOpen, "ms");
    benchfig::Print("ratio (load + open) / raw read", benchfig::Ratios(loadOpen, raw), "");
    benchfig::Print("program: window close", close, "ms");
    benchfig::Print("program: list emptied after the close", freed, "ms");
    benchfig::Print("raw: peak RSS, file read whole", rssRaw, "MB");
    benchfig::Print("the list alone: peak RSS, load only", rssList, "MB");
    benchfig::Print("program: peak RSS, load + open + close", rssProgram, "MB");
    benchfig::Print("ratio peak RSS program / raw", benchfig::Ratios(rssProgram, rssRaw), "");
    benchfig::Print("program: peak RSS, load + open + OK, saved", rssChoice, "MB");
    benchfig::Print("ratio peak RSS OK / raw", benchfig::Ratios(rssChoice, rssRaw), "");
    if (!ok) std::printf("a round failed\n");
    return ok ? 0 : 1;
}
