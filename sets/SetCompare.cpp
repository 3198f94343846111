#include "sets/SetCompare.h"

#include <algorithm>

namespace sets {

std::vector<SetDifference> CompareSet(const SettingsSet& set, const params::DeviceValues& meter) {
    std::vector<SetDifference> rows;
    for (const uint16_t param : ParamsOf(set)) {
        SetDifference row;
        row.param = param;
        row.meter = WireOf(meter, param);
        row.set = set.values.at(param);
        row.firmware = meter.firmware;
        row.onMeter = OnFirmware(param, meter.firmware);
        row.differs = row.onMeter && row.meter != row.set;
        rows.push_back(row);
    }
    return rows;
}

bool AnyDifference(const std::vector<SetDifference>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const SetDifference& r) { return r.differs; });
}

int NotOnMeterCount(const std::vector<SetDifference>& rows) {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const SetDifference& r) { return !r.onMeter; }));
}

std::vector<uint16_t> ParamsOf(const SettingsSet& set) {
    std::vector<uint16_t> params;
    for (const uint16_t param : kSetParams)
        if (set.values.count(param)) params.push_back(param);
    return params;
}

}  // namespace sets
