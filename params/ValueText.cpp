/*
 * Formats numbers through to_chars, which ignores the locale, and narrows a float code to a 32-bit
 * integer with every special case settled before the cast.
 */
#include "params/ValueText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace params {

std::string FormatInt(long long value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion can't run
    // out of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFixed(double value, int digits) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // to_chars is printf in the "C" locale, digit for digit. Large enough
    // for the widest double in fixed notation.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    // A digits count too large for the buffer gives an empty string.
    if (result.ec != std::errc()) return {};
    return std::string(buffer, result.ptr);
}

int32_t TruncatedCode(float code) {
    if (std::isnan(code)) return 0;
    // A double holds both 32-bit limits exactly, so the comparisons below are precise: -2.7 gives
    // -2, and 3e9 gives 2147483647.
    const double t = std::trunc(static_cast<double>(code));
    if (t > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (t < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

}  // namespace params
