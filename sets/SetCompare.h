// A set against a meter's values: parameter by parameter, in the set's order.
#pragma once

#include "sets/SetFile.h"

#include <vector>

namespace sets {

struct SetDifference {
    uint16_t param = 0;
    WireValue meter = 0;
    WireValue set = 0;
    bool differs = false;
    // False when the meter's firmware lacks the parameter: such a row is
    // neither compared nor written.
    bool onMeter = true;
    int firmware = 0;  // the meter's
};

// The rows of the parameters the set carries.
std::vector<SetDifference> CompareSet(const SettingsSet& set, const params::DeviceValues& meter);
bool AnyDifference(const std::vector<SetDifference>& rows);
// How many rows the meter lacks.
int NotOnMeterCount(const std::vector<SetDifference>& rows);
// The parameters of the set, in its order.
std::vector<uint16_t> ParamsOf(const SettingsSet& set);

}  // namespace sets
