// The nine usage modes of the pulse outputs F1 and F2 and where parameter 48
// keeps them: the low byte is the mode of F1, the high byte the mode of F2.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace devdlg {

// Mode codes in the order of the items of both drop-down lists.
inline constexpr std::array<uint8_t, 9> kOutputModeCodes = {0, 1, 2, 4, 8, 9, 10, 11, 16};

// The list item of a mode code; nothing for a code no mode has.
inline std::optional<int> OutputModeItem(uint8_t code) {
    for (std::size_t item = 0; item < kOutputModeCodes.size(); ++item)
        if (kOutputModeCodes[item] == code) return static_cast<int>(item);
    return std::nullopt;
}

inline uint8_t OutputF1Mode(uint16_t modes) { return static_cast<uint8_t>(modes & 0xFF); }
inline uint8_t OutputF2Mode(uint16_t modes) { return static_cast<uint8_t>(modes >> 8); }

}  // namespace devdlg
