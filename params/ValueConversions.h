// Text-to-number rule of the value fields and the unit rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace params {

// The longest leading part of text that forms a number (blanks skipped,
// optional sign, digits, optional point and digits, optional exponent);
// 0 when there is none. No range check.
double TextToNumber(std::string_view text);

// The longest leading part that forms an integer (blanks, sign, digits).
// Returns the low 32 bits of its value (callers keep the low bytes they need);
// 0 when there is none.
uint32_t TextToInteger(std::string_view text);

// Litres per second (stored, on the wire) -> cubic metres per hour (shown),
// in double precision on the widened float.
double FlowToDisplay(float litresPerSecond);

// Typed cubic metres per hour -> litres per second as sent: x * 0.2777777777777778
// rounded to float.
float FlowToWire(double cubicMetresPerHour);

inline constexpr double kM3hToLps = 0.2777777777777778;
inline constexpr double kLpsToM3h = 3.6;

// Divisor of the totals for exponent m (parameter 49): 100 for 1 or -2,
// 10 for 2 or -1, 1 for 0 or 3; nothing for any other m.
std::optional<double> TotalsDivisor(int16_t exponent);

// A total's count scaled by parameter 49; nothing for an invalid exponent.
std::optional<double> ScaleTotal(int32_t count, int16_t exponent);

// Index of the units box entry for m: 3 -> 0 "1 м3" ... -2 -> 5 "0.01 л";
// nothing outside -2..3.
std::optional<int> TotalsUnitIndex(int16_t exponent);

}  // namespace params
