// The parameters a meter of the family holds: numbers, wire types, lengths
// and who may read or write them.
#pragma once

#include <cstdint>
#include <vector>

namespace emu {

enum class WireType { Float, U8, I16, U16, I32, U32, Text };

enum class Access {
    ReadOnly,
    Setting,    // readable; writes need access through the password
    WriteOnly,  // commands: password, time stamp
};

struct ParamInfo {
    uint16_t number;
    WireType type;
    uint8_t length;  // 0 for the text
    Access access;
    int minFirmware;  // older firmware does not know the parameter
    const char* meaning;
};

const std::vector<ParamInfo>& Catalogue();
// The parameter as firmware `firmware` knows it, or null.
const ParamInfo* FindParam(uint16_t number, int firmware);

}  // namespace emu
