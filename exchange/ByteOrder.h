// Little-endian values in request and answer bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace wire {

// Converts values to and from bytes, lowest byte first, using shifts so the host's integer byte
// order does not matter. The readers check no length: callers must guarantee two or four bytes.
inline uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
// Bytes 34 12 give 0x1234.
inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline float ReadFloat(const uint8_t* p) { return std::bit_cast<float>(ReadU32(p)); }

inline void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
inline void AppendU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendFloat(std::vector<uint8_t>& out, float v) {
    AppendU32(out, std::bit_cast<uint32_t>(v));
}

}  // namespace wire
