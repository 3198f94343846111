#include "params/ParamCatalogue.h"

namespace params {
namespace {

// Parameter 45 has no request form of its own in the meter's documentation;
// it is read like the other 4-byte values, with L = 4.
constexpr ParamInfo kCatalogue[] = {
    {kPulseWeight, 4, true, false},
    {kNominalDiameter, 1, true, false},
    {kAdcCode, 4, true, false},
    {kDeadZone, 4, true, true},
    {kFlow, 4, true, false},
    {kNetAddress, 1, true, true},
    {kFirmware, 1, true, false},
    {kCalibAdc1, 4, true, false},
    {kCalibFlow1, 4, true, false},
    {kCalibAdc2, 4, true, false},
    {kCalibFlow2, 4, true, false},
    {kOperatingTime, 4, true, false},
    {kTotalPlus, 4, true, false},
    {kTotalMinus, 4, true, false},
    {kTotal, 4, true, false},
    {kCurrentLowLimit, 4, true, false},
    {kCurrentHighLimit, 4, true, false},
    {kIndication, 2, true, true},
    {kIndicationTime, 1, true, true},
    {kIndicationFilter, 2, true, true},
    {kComparator2, 4, true, true},
    {kComparator1, 4, true, true},
    {kDose, 4, true, false},
    {kOutputModes, 2, true, true},
    {kTotalsExponent, 2, true, false},
    {kBuildDate, 0, true, false},
    {kPassword, 4, false, true},
    {kTimeStamp, 4, false, true},
};

}  // namespace

const ParamInfo* FindParam(uint16_t number) {
    for (const ParamInfo& info : kCatalogue)
        if (info.number == number) return &info;
    return nullptr;
}

bool IsFlowParam(uint16_t number) {
    switch (number) {
    case kDeadZone: case kFlow: case kCurrentLowLimit: case kCurrentHighLimit:
    case kComparator2: case kComparator1:
        return true;
    default:
        return false;
    }
}

}  // namespace params
