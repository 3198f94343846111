/*
 * Holds the table that decides which parameters the emulated meter knows. The model looks a number
 * up with FindParam and then goes by the row: the length is compared with the request and sets how
 * many bytes are packed or read, the type sets how they are understood, and the access decides
 * between answer and refusal. The order of the rows is also the order of the state dump.
 */
#include "emulator/Catalogue.h"

namespace emu {

const std::vector<ParamInfo>& Catalogue() {
    using W = WireType;
    using A = Access;
    // Built once, on the first call, and never changed, so the row pointers that FindParam returns
    // stay valid.
    static const std::vector<ParamInfo> params = {
        {1, W::Float, 4, A::ReadOnly, 0, "pulse weight, l/pulse"},
        {2, W::U8, 1, A::ReadOnly, 0, "nominal diameter, mm"},
        {3, W::Float, 4, A::ReadOnly, 0, "current ADC code"},
        {4, W::Float, 4, A::Setting, 0, "zero-flow deadband, l/s"},
        {5, W::Float, 4, A::ReadOnly, 0, "current flow, l/s"},
        {7, W::U8, 1, A::Setting, 0, "network address"},
        {8, W::U8, 1, A::ReadOnly, 0, "firmware version"},
        {9, W::Float, 4, A::ReadOnly, 0, "calibration point 1: ADC code"},
        {10, W::Float, 4, A::ReadOnly, 0, "calibration point 1: flow, l/s"},
        {11, W::Float, 4, A::ReadOnly, 0, "calibration point 2: ADC code"},
        {12, W::Float, 4, A::ReadOnly, 0, "calibration point 2: flow, l/s"},
        {27, W::I32, 4, A::ReadOnly, 16, "operating time, min"},
        {28, W::I32, 4, A::ReadOnly, 16, "total V+, count"},
        {29, W::I32, 4, A::ReadOnly, 16, "total V-, count"},
        {30, W::I32, 4, A::ReadOnly, 16, "total V, count"},
        {35, W::Float, 4, A::ReadOnly, 16, "current output lower flow limit, l/s"},
        {36, W::Float, 4, A::ReadOnly, 16, "current output upper flow limit, l/s"},
        {39, W::U16, 2, A::Setting, 16, "indicated parameters, bit set"},
        {40, W::U8, 1, A::Setting, 16, "indication time, s"},
        {41, W::I16, 2, A::Setting, 16, "indication filter constant"},
        {43, W::Float, 4, A::Setting, 16, "comparator level 2, l/s"},
        {44, W::Float, 4, A::Setting, 16, "comparator level 1, l/s"},
        {45, W::U32, 4, A::ReadOnly, 16, "dose"},
        {48, W::U16, 2, A::Setting, 16, "output usage modes"},
        {49, W::I16, 2, A::ReadOnly, 16, "unit exponent of the totals"},
        {80, W::Text, 0, A::ReadOnly, 16, "software build date"},
        {176, W::U32, 4, A::WriteOnly, 0, "password"},
        {179, W::U32, 4, A::WriteOnly, 21, "time stamp, s since 1970"},
    };
    return params;
}

// Gives null both for an unlisted number and for one that is too new: 179 is null for firmware 20
// and found for 21.
const ParamInfo* FindParam(uint16_t number, int firmware) {
    for (const ParamInfo& p : Catalogue())
        if (p.number == number) return firmware >= p.minFirmware ? &p : nullptr;
    return nullptr;
}

}  // namespace emu
