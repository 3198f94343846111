// The meter on the line: takes request frames, applies the fault plan and
// gives the answer frame to send (or none).
#pragma once

#include "emulator/DeviceModel.h"
#include "emulator/EventLog.h"

#include <map>
#include <set>

namespace emu {

struct FaultPlan {
    bool noAnswerAll = false;
    std::set<uint16_t> noAnswerParams;  // with noAnswerAll false
    int noAnswerFirst = 0;              // the first N requests get no answer
    int badCrcFirst = 0;                // the first N answers carry a wrong CRC
    int wrongAddressFirst = 0;          // the first N answers carry another address
    int delayMs = 0;
    std::set<uint16_t> code1Params;
    std::set<uint16_t> revertParams;  // writes acknowledged, the old value kept
    std::map<uint16_t, uint8_t> errorCodes;
    int dropAfter = 0;  // lines drop after N answers (0: never)
    bool foreignDatagram = false;
    int noiseBytes = 0;  // bytes that cannot start an answer, sent before it
};

struct MeterOutput {
    bool answer = false;
    std::vector<uint8_t> bytes;    // noise and the answer frame
    std::vector<uint8_t> foreign;  // a false answer for another sender to send
    int delayMs = 0;
};

class Meter {
public:
    Meter(DeviceModel& model, const FaultPlan& faults, EventLog& log)
        : model_(model), faults_(faults), log_(log) {}

    // One complete request frame (CRC checked here).
    MeterOutput OnFrame(const uint8_t* frame, size_t size, Clock::time_point now);
    // A request body received on a datagram line, where its length is known.
    DeviceModel& Model() { return model_; }
    const FaultPlan& Faults() const { return faults_; }
    EventLog& Log() { return log_; }
    void DumpState(Clock::time_point now);

private:
    DeviceModel& model_;
    FaultPlan faults_;
    EventLog& log_;
    int requests_ = 0;
    int answers_ = 0;
};

}  // namespace emu
