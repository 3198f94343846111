// Values the main window takes from the settings store when it opens.
#pragma once

#include <cstdint>

namespace mainwnd {

// "LastNetNum" holds the last address used; only its low byte counts, and
// address 0 (no device answers it) becomes 1.
inline uint8_t NetAddressFromSetting(int32_t stored) {
    const auto address = static_cast<uint8_t>(static_cast<uint32_t>(stored) & 0xFFu);
    return address == 0 ? 1 : address;
}

inline constexpr int32_t kDefaultLastNetNum = 1;
inline constexpr int32_t kDefaultAutoUpdateCurrent = 1;

}  // namespace mainwnd
