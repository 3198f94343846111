// The meter's parameters: their numbers, value lengths on the wire and which
// of them the program reads or writes.
#pragma once

#include <cstdint>

namespace params {

// Parameter numbers the program uses; no other number is ever requested.
enum ParamNo : uint16_t {
    kPulseWeight = 1,      // float, l per pulse
    kNominalDiameter = 2,  // 1 byte, mm
    kAdcCode = 3,          // float, current converter code
    kDeadZone = 4,         // float, l/s
    kFlow = 5,             // float, current flow, l/s
    kNetAddress = 7,       // 1 byte
    kFirmware = 8,         // 1 byte, software version
    kCalibAdc1 = 9,        // float
    kCalibFlow1 = 10,      // float
    kCalibAdc2 = 11,       // float
    kCalibFlow2 = 12,      // float
    kOperatingTime = 27,   // signed 32-bit, minutes
    kTotalPlus = 28,       // signed 32-bit count, scaled by parameter 49
    kTotalMinus = 29,
    kTotal = 30,
    kCurrentLowLimit = 35,   // float, l/s
    kCurrentHighLimit = 36,  // float, l/s
    kIndication = 39,        // 16-bit bit set
    kIndicationTime = 40,    // 1 byte, s
    kIndicationFilter = 41,  // signed 16-bit
    kComparator2 = 43,       // float, l/s
    kComparator1 = 44,       // float, l/s
    kDose = 45,              // 32-bit
    kOutputModes = 48,       // 16-bit
    kTotalsExponent = 49,    // signed 16-bit, -2 to 3
    kBuildDate = 80,         // text of n bytes
    kPassword = 176,         // write only, 32-bit
    kTimeStamp = 179,        // write only, seconds since 1970 UTC
};

// From this firmware version on a meter has the settings, totals and limits
// beyond the address, pulse weight, diameter, dead zone and calibration
// points; an older one answers "unknown parameter" for them.
inline constexpr uint8_t kFullParamsFirmware = 16;

// One row of the request table.
struct ParamInfo {
    uint16_t number;
    uint8_t length;    // L: the value's length in bytes (0 for the text of 80)
    bool readable;     // the program reads it
    bool writable;     // a write form exists
    const char* name;  // what it is, as the exchange log names it (UTF-8)
};

// The row of a parameter, or nullptr for a number outside the table.
const ParamInfo* FindParam(uint16_t number);

// The name of a catalogue parameter; empty for a number outside the table.
const char* ParamName(uint16_t number);

// True for the flows that travel in l/s and are shown in m3/h.
bool IsFlowParam(uint16_t number);

}  // namespace params
