// Opening the node base window on 10,000 nodes with 10 devices each: the
// time from the start of the modal run until the window is up with its tree
// built (offscreen platform). Goal: under 0.5 s. Run by hand.
#include "framework/Dialog.h"
#include "framework/TreeCtrl.h"
#include "nodebase/NodeBaseDlg.h"
#include "nodebase/NodeList.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr int kNodes = 10000, kDevices = 10, kRounds = 3;

void Fill(CNodeList& list) {
    for (int n = 0; n < kNodes; ++n) {
        CNodeRecord* node = list.AddNode();
        node->SetName("node " + std::to_string(n));
        node->SetConnectionType("IP network(TCP)");
        node->SetSelected(n == kNodes - 1 ? 1 : 0);
        for (int d = 0; d < kDevices; ++d) {
            CDeviceRecord device;
            device.SetName("meter " + std::to_string(d));
            device.SetNetNumber(std::to_string(d + 1));
            device.SetSelected(d == kDevices - 1 ? 1 : 0);
            node->AddDevice(device);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    res::RegisterAll();
    CNodeList list;
    Fill(list);

    // Wall time counts what the operator waits; processor time shows the
    // program's own share when the machine is busy with other work.
    double best = 1e9, bestCpu = 1e9;
    int items = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t startCpu = std::clock();
        fw::SetDialogHook([&](fw::CDialog& dlg, int) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            const double cpu = double(std::clock() - startCpu) / CLOCKS_PER_SEC;
            if (took.count() < best) best = took.count();
            if (cpu < bestCpu) bestCpu = cpu;
            items = dlg.GetTreeCtrl(res::nodebase::IDC_TREE)->GetCount();
            dlg.EndDialog(fw::IDCANCEL);
        });
        CNodeBaseDlg dlg(list);
        dlg.DoModal();
    }
    fw::SetDialogHook({});
    std::printf("node base window %d nodes x %d devices: %d tree items\n", kNodes, kDevices, items);
    std::printf("open with tree: %.3f s, processor %.3f s  (goal < 0.5 s)%s\n", best, bestCpu,
                best < 0.5 ? "" : "  SLOW");
    return items == 1 + kNodes * (1 + kDevices) ? 0 : 1;
}
