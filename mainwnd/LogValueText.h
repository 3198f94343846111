// The value of a parameter as the exchange log shows it: the text the main
// window (or the settings window) shows for it.
#pragma once

#include "params/DeviceValues.h"

#include <cstdint>
#include <string>

namespace mainwnd {

// Empty for the write-only parameters (password, time stamp).
std::string LogValueText(const params::DeviceValues& values, uint16_t param);

}  // namespace mainwnd
