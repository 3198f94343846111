/*
 * Runs the device search on each chosen meter and turns the outcome into a summary row, a report
 * file and printed lines. Run sizes the shared arrays, RunLanes lets the threads claim lanes from
 * an atomic counter, and ReadMeter takes one meter from search to report, comparison and
 * settings-set work. An engine belongs to the thread that made it, while rows, progress count and
 * standard output are shared under one mutex. The flags behind AllRead and SetDiffers are worked
 * out after all threads have joined.
 */
#include "reader/ReadRun.h"

#include "params/ParamCatalogue.h"
#include "reader/Interrupt.h"
#include "reader/ReportStore.h"
#include "reader/TerminalEngine.h"
#include "report/ConfigReport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace reader {
namespace {

using Clock = std::chrono::steady_clock;

// Compared as text in Run, ReadMeter and ShowProgress: a result other than this one counts as a
// failure, so an error message can stand in the same column.
constexpr const char* kResultOk = "ok";
constexpr const char* kResultInterrupted = "прервано";
// How soon an interrupt (Ctrl+C, SIGTERM) stops the search in progress: the
// signal handler may only set a flag, which the waiting lane looks at this often.
constexpr auto kInterruptCheck = std::chrono::milliseconds(20);

// The report's path relative to the output folder, "/" separated.
std::string RelativePath(const std::filesystem::path& path, const std::filesystem::path& outDir) {
    const std::u8string relative = path.lexically_relative(outDir).generic_u8string();
    return std::string(relative.begin(), relative.end());
}

}  // namespace

ReadRun::ReadRun(RunSetup setup, Console& console) : setup_(std::move(setup)), console_(console) {}

// Both arrays get their full size before a thread starts, because the lanes store by position: a
// meter's number must be its place in `meters`, counted from 1. Rows of meters never reached stay
// out of the returned list.
std::vector<SummaryRow> ReadRun::Run(const std::vector<Meter>& meters) {
    total_ = static_cast<int>(meters.size());
    rows_.assign(meters.size(), {});
    done_.assign(meters.size(), false);
    finished_ = 0;
    RunLanes(PlanLanes(meters));
    console_.Finish();

    std::vector<SummaryRow> rows;
    allRead_ = true;
    setDiffers_ = false;
    // An apply with dryRun counts as comparing, not writing: a mismatch then raises setDiffers_
    // and leaves allRead_ alone.
    const bool writing = setup_.sets.action == SetAction::Apply && !setup_.sets.dryRun;
    const bool comparing = setup_.sets.action == SetAction::Compare ||
                           (setup_.sets.action == SetAction::Apply && setup_.sets.dryRun);
    for (std::size_t i = 0; i < meters.size(); ++i) {
        if (done_[i]) rows.push_back(rows_[i]);
        if (!done_[i] || rows_[i].result != kResultOk) allRead_ = false;
        // An empty set column counts as missed too, for instance when the meter was read but its
        // report could not be written and the set work was skipped.
        const bool setMissed = writing && rows_[i].set != kSetEqual && rows_[i].set != kSetApplied;
        if (done_[i] && setMissed) allRead_ = false;
        if (done_[i] && comparing && rows_[i].set == kSetMismatch) setDiffers_ = true;
    }
    return rows;
}

void ReadRun::RunLanes(const std::vector<Lane>& lanes) {
    std::atomic<std::size_t> next{0};
    const auto job = [&] {
        std::unique_ptr<TerminalEngine> engine;
        // The interrupt is tested before the counter moves, so no lane is claimed after Ctrl+C.
        // next++ hands each index to one thread; the first index past the end stops that thread.
        for (std::size_t lane; !Interrupted() && (lane = next++) < lanes.size();) {
            // Made on the first lane claimed and kept for the later ones, so a thread that gets no
            // lane starts no engine.
            if (!engine) {
                engine =
                    std::make_unique<TerminalEngine>(setup_.programDir, setup_.iniPath, console_);
                engine->SetJournal(setup_.journal);
                engine->Start();
            }
            for (const Meter* meter : lanes[lane]) {
                if (Interrupted()) break;
                SummaryRow row = ReadMeter(*engine, *meter);
                ShowProgress(*meter, row);
                // Taken after ShowProgress, which locks the same non-recursive mutex. It is needed
                // even though each meter has its own slot: vector<bool> packs its flags, so
                // neighbouring meters share memory.
                std::lock_guard lock(lock_);
                rows_[meter->number - 1] = std::move(row);
                done_[meter->number - 1] = true;
            }
        }
    };
    // The calling thread is one of the workers: 4 jobs and 2 lanes give 2 threads, one of them in
    // the pool. A job count below 1 becomes 1, and no lanes means no work at all.
    const std::size_t threads = std::min<std::size_t>(std::max(setup_.jobs, 1), lanes.size());
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < threads; ++i) pool.emplace_back(job);
    if (threads > 0) job();
    for (std::thread& t : pool) t.join();
}

SummaryRow ReadRun::ReadMeter(TerminalEngine& engine, const Meter& meter) {
    SummaryRow row;
    row.node = meter.nodeName;
    row.device = meter.deviceName;
    row.line = LineText(meter, setup_.commPort);
    row.address = AddressText(meter);

    const Clock::time_point start = Clock::now();
    engine.BeginMeter(meter.Label());
    // A search that fails before the meter answers leaves the store as it
    // was: nothing of the meter before may pass for this one's.
    // The same for the found flag, which a failed connection leaves alone.
    engine.GetValueStore().ClearExceptAddress();
    engine.DeviceFound = 0;
    // As the node base command does: the line is opened anew unless a modem
    // call to the same node is still up.
    engine.NeedConnect = true;
    engine.ApplyChosenDevice(meter.node.DataToBytes().data(), meter.device.ToBytes().data());
    engine.StartDeviceSearch();
    WaitForSearch(engine);

    // Taken whatever the outcome, so a failed search still shows the firmware if it became known.
    const params::ValueSnapshot snapshot = engine.GetValueStore().Snapshot();
    if (snapshot.known[params::kFirmware]) row.firmware = std::to_string(snapshot.values.firmware);
    // An interrupt outranks a found device: the row then says interrupted and no report is
    // written.
    if (engine.DeviceFound == 1 && !Interrupted()) {
        row.result = kResultOk;
        KeepReport(engine, meter, row);
        // The result is tested again because KeepReport replaces it when the report cannot be
        // written; the settings set is then left untouched.
        if (setup_.sets.action != SetAction::None && row.result == kResultOk) {
            const std::string lines = RunSetWork(engine, meter, setup_.sets, row);
            // Locked after the exchange with the meter, so other lanes are not held up while it
            // runs.
            std::lock_guard lock(lock_);
            std::fputs(lines.c_str(), stdout);
            std::fflush(stdout);
        }
    } else if (Interrupted()) {
        row.result = kResultInterrupted;
    } else {
        // The last box's text is preferred as the reason; the readout stands in when there was no
        // such text.
        const std::string box = engine.LastBoxText();
        row.result = box.empty() ? engine.ReadoutText() : box;
    }
    row.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return row;
}

void ReadRun::WaitForSearch(TerminalEngine& engine) {
    bool aborted = false;
    // Stopping is asked for once, but the loop goes on until the job has really ended: the engine
    // is used again right after this returns.
    while (!engine.WaitForJobEnd(kInterruptCheck)) {
        if (Interrupted() && !aborted) {
            engine.StopProcess();
            aborted = true;
        }
    }
}

void ReadRun::KeepReport(TerminalEngine& engine, const Meter& meter, SummaryRow& row) {
    const report::ReportSource source = report::ReportSourceOf(engine);
    std::string text;
    report::BuildConfigReport(text, source);

    const std::filesystem::path folder = MeterFolder(setup_.outDir, meter.nodeIndex, meter.nodeName,
                                                     meter.deviceIndex, meter.deviceName);
    // Must be looked up before the new report is written, or the new file would be the newest and
    // be compared with itself.
    const std::optional<std::filesystem::path> earlier = NewestReport(folder);
    const WrittenReport written = WriteReport(folder, StampText(source.time), text);
    if (!written.ok) {
        row.result = written.error;
        return;
    }
    row.report = RelativePath(written.path, setup_.outDir);
    // The first report of a meter has nothing to compare with, so the changed column keeps its
    // initial value; the same holds when the earlier file cannot be read.
    if (!setup_.compare || !earlier) return;
    if (const std::optional<std::string> oldText = ReadReport(*earlier))
        PrintChanges(meter, source.time, *oldText, text, row);
}

void ReadRun::PrintChanges(const Meter& meter, const report::ReportTime& time,
                           const std::string& oldText, const std::string& newText,
                           SummaryRow& row) {
    const std::vector<ChangedLine> changes = CompareReports(oldText, newText);
    row.changed = changes.empty() ? "no" : "yes";
    // Each line dated, so that a log of many runs tells when the change was seen.
    const std::string when = DateTimeText(time) + " ";
    std::string lines;
    for (const ChangedLine& c : changes)
        lines += Printable(when + meter.Label() + ": " + c.label + ": " + c.oldValue + " -> " +
                           c.newValue) +
                 "\n";
    // All of a meter's changes go out in one locked write, so lines of other lanes cannot come
    // between them.
    std::lock_guard lock(lock_);
    std::fputs(lines.c_str(), stdout);
    std::fflush(stdout);
}

void ReadRun::ShowProgress(const Meter& meter, const SummaryRow& row) {
    int count = 0;
    {
        // The lock covers the count alone and is released before the console is called.
        std::lock_guard lock(lock_);
        count = ++finished_;
    }
    const std::string text = "[" + std::to_string(count) + "/" + std::to_string(total_) + "] " +
                             meter.Label() + ": " + row.result + " (" + SecondsText(row.seconds) +
                             " s)";
    console_.Progress(text, row.result != kResultOk);
}

}  // namespace reader
