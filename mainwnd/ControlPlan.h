// What UpdateControls does to the window, worked out without the window:
// the enabled state of every control it touches and the new background of
// the fields whose colour changes.
#pragma once

#include "mainwnd/FieldTable.h"

#include <array>
#include <cstdint>
#include <map>

namespace mainwnd {

using FlagTable = std::array<uint8_t, 256>;

struct ControlPlan {
    std::map<int, bool> enabled;    // control ID → enabled
    std::map<int, Rgb> background;  // field ID → new background
};

// Without a meter found (meterFound false) the write buttons and the
// calibration button stay grey: there is nothing they could write or read.
ControlPlan PlanControls(bool enable, int softwareVersion, const FlagTable& known,
                         const FlagTable& rejected, bool meterFound = true);

}  // namespace mainwnd
