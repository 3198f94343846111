// One run of the reader over the chosen meters: the lanes go to up to
// --jobs threads, each with its own engine and transport object; every meter
// is found by the engine's device search, its report written and compared,
// and its summary row kept. Ctrl+C aborts the running exchanges and starts
// no further meter; what was done is kept.
#pragma once

#include "reader/Console.h"
#include "reader/MeterChoice.h"
#include "reader/SetWork.h"
#include "reader/Summary.h"
#include "report/ConfigReport.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace writelog {
class WriteJournal;
}

namespace reader {

struct RunSetup {
    std::string programDir;  // where Transport.so is
    std::string iniPath;     // the settings file
    std::filesystem::path outDir;
    int jobs = 4;
    bool compare = false;
    int commPort = 1;                           // the channel settings' serial port
    SetSetup sets;                              // the settings-set work on each meter found
    writelog::WriteJournal* journal = nullptr;  // where every write is recorded
};

class TerminalEngine;

class ReadRun {
public:
    ReadRun(RunSetup setup, Console& console);

    // Reads every meter; the rows of the meters done, in node base order.
    std::vector<SummaryRow> Run(const std::vector<Meter>& meters);
    // True when every meter of the last Run was read (and took the set).
    bool AllRead() const { return allRead_; }
    // True when a meter of the last Run differs from the set compared with
    // (--compare-set, or --apply-set --dry-run).
    bool SetDiffers() const { return setDiffers_; }

private:
    void RunLanes(const std::vector<Lane>& lanes);
    SummaryRow ReadMeter(TerminalEngine& engine, const Meter& meter);
    // Waits for the device search to end; aborts it on Ctrl+C.
    void WaitForSearch(TerminalEngine& engine);
    // Writes the report and, with --compare, prints its changes; fills the
    // row's report and changed columns, or its result on failure.
    void KeepReport(TerminalEngine& engine, const Meter& meter, SummaryRow& row);
    void PrintChanges(const Meter& meter, const report::ReportTime& time,
                      const std::string& oldText, const std::string& newText, SummaryRow& row);
    void ShowProgress(const Meter& meter, const SummaryRow& row);

    const RunSetup setup_;
    Console& console_;
    int total_ = 0;
    bool allRead_ = true;
    bool setDiffers_ = false;

    std::mutex lock_;  // rows, progress count, standard output
    std::vector<SummaryRow> rows_;
    std::vector<bool> done_;
    int finished_ = 0;
};

}  // namespace reader
