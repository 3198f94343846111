// The settings a set carries and their values: the writable settings that
// are the same across a site (never the network address, the password or
// the time stamp). A value is kept as the meter holds it (the float's bits
// for flows, the integer otherwise), so comparing is exact; texts show flows
// in m³/h as the window does.
#pragma once

#include "params/DeviceValues.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sets {

// In the order of the file and of the writes.
inline constexpr std::array<uint16_t, 7> kSetParams = {4, 40, 41, 43, 44, 39, 48};

bool InSet(uint16_t param);

// What a meter of a firmware version has: the dead zone always; the other
// set parameters from params::kFullParamsFirmware on (the device search does
// not read them on an older meter either).
bool OnFirmware(uint16_t param, int firmware);
// The set parameters a meter of this firmware has, in the set's order.
std::vector<uint16_t> SetParamsOn(int firmware);
// The row's text for a set parameter that the meter lacks.
std::string NotOnMeterText(int firmware);

// The meter's value of a set parameter: float bits for flows, else the
// integer (41 as its signed 16-bit value's bits).
using WireValue = uint32_t;
WireValue WireOf(const params::DeviceValues& values, uint16_t param);

// The name with the unit of the set's texts ("Зона нечувствительности, м³/ч").
std::string SetParamLabel(uint16_t param);

// The value as the set file and the tables write it: flows in m³/h with the
// fewest digits that give the same float again, 40 and 41 as integers, 39
// and 48 as four hexadecimal digits ("0x0013").
std::string ValueText(uint16_t param, WireValue value);

// A set file's value text parsed and checked by the write rules; nothing
// with the reason in `error` when it is refused.
std::optional<WireValue> ParseValue(uint16_t param, const std::string& text, std::string& error);

// The text the write takes for a field-written parameter (4, 40, 41, 43,
// 44); it converts back to exactly `value`.
std::string FieldText(uint16_t param, WireValue value);

// The value item by item, for 39 (the five display items) and 48 (outputs
// F1 and F2): pairs of the item's name and its state. Empty for the others.
struct ValueItem {
    std::string name;
    std::string state;
};
std::vector<ValueItem> ValueItems(uint16_t param, WireValue value);

// The main-window field a parameter is written from (0 for 39 and 48).
int FieldOf(uint16_t param);

}  // namespace sets
