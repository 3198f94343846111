// How long a password the device takes: three characters from firmware 21
// on, two before.
#pragma once

#include <cstddef>

namespace devdlg {

inline constexpr int kFirmwareWithLongPassword = 21;

inline std::size_t PasswordLengthLimit(int softwareVersion) {
    return softwareVersion >= kFirmwareWithLongPassword ? 3 : 2;
}

}  // namespace devdlg
