// The engine's side of a set: the meter's set parameters read fresh, and
// the chosen rows written through the engine's own write path (the same
// requests, time stamp and password handling as a write button), each
// write followed by its read-back. Runs on the thread that starts the
// engine's jobs (the window thread, or the reader's thread of a meter) and
// waits for each job's end, serving the engine's calls meanwhile.
#pragma once

#include "exchange/RequestOutcome.h"
#include "sets/SetCompare.h"

#include <mutex>
#include <string>
#include <vector>

class CExchange;

namespace sets {

// Collects the outcomes of the requests of the parameters a step waits for;
// the engine's owner feeds it from CExchange::RequestDone (worker thread).
class OutcomeTap {
public:
    void Feed(const RequestOutcome& outcome);
    void Begin(const std::vector<uint16_t>& params);
    std::vector<RequestOutcome> Take();

private:
    std::mutex mutex_;
    bool on_ = false;
    std::vector<uint16_t> params_;
    std::vector<RequestOutcome> outcomes_;
};

// What the runner needs of the program around the engine.
class ISetHost {
public:
    virtual ~ISetHost() = default;
    // The text a write of a field-written parameter takes (its main-window
    // field, or what the terminal engine answers for it).
    virtual void PutFieldText(int fieldId, const std::string& text) = 0;
    // Called while waiting for the worker: serves the engine's calls.
    virtual void Idle() = 0;
    // The user asked to stop (the running job is aborted).
    virtual bool StopAsked() { return false; }
};

enum class RowState {
    NotWritten,  // not tried (an earlier refusal or failure stopped the rest)
    Confirmed,   // written and read back equal
    Refused,     // the meter refused the write (or it failed)
    Mismatch,    // written, but read back different (or not read back)
    Changed,     // the meter's value was not the one the table showed: not written
    NotOnMeter,  // the meter's firmware lacks the parameter: never written
};

struct RowResult {
    uint16_t param = 0;
    RowState state = RowState::NotWritten;
    std::string detail;  // the reason, or what was read back
};

struct ApplyResult {
    std::vector<RowResult> rows;
    bool accessRefused = false;  // a refusal for lack of access stopped the rest
};

struct FreshValues {
    bool ok = false;
    params::DeviceValues values;
    std::string error;  // why not
};

class SetRunner {
public:
    SetRunner(CExchange& engine, OutcomeTap& tap, ISetHost& host)
        : engine_(engine), tap_(tap), host_(host) {}

    // Reads the parameters from the meter now; those of the set that the
    // meter's firmware lacks are not asked for (they keep their stored
    // value, and comparing marks them).
    FreshValues ReadFresh(const std::vector<uint16_t>& params);
    // Sends the engine's password (set before); false with the meter's
    // reason when it is not accepted.
    bool SendPassword(std::string& error);
    // Writes the set's values of `rows` (in the set's order) to the meter,
    // provided it still holds what `shown` says (the values the table
    // showed), and reads each written one back. A row the meter lacks is
    // not written.
    ApplyResult Apply(const std::vector<uint16_t>& rows, const SettingsSet& set,
                      const params::DeviceValues& shown);

private:
    // Runs one list and collects its outcomes; false when it could not start.
    bool RunJob(uint8_t command, const std::vector<uint16_t>& list,
                std::vector<RequestOutcome>& outcomes);
    int MeterFirmware() const;
    void WaitForIdle();
    void PrepareWrite(uint16_t param, WireValue value);
    RowResult WriteRow(uint16_t param, WireValue value, bool& stopRest, bool& accessRefused);

    CExchange& engine_;
    OutcomeTap& tap_;
    ISetHost& host_;
    bool stopSent_ = false;
};

// The state's word in the tables and the reader's lines.
const char* RowStateText(RowState state);

}  // namespace sets
