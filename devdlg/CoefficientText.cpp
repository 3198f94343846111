#include "devdlg/CoefficientText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace devdlg {

namespace {

std::string NotANumberText(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string ConverterCodeText(float code)
{
    const double value = code;
    if (std::isnan(value))
        return "0";
    double truncated = std::trunc(value);
    if (truncated > std::numeric_limits<int32_t>::max())
        truncated = std::numeric_limits<int32_t>::max();
    if (truncated < std::numeric_limits<int32_t>::min())
        truncated = std::numeric_limits<int32_t>::min();
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int32_t>(truncated));
    return std::string(buffer, result.ptr);
}

std::string CalibrationFlowText(float flow)
{
    const double value = flow;
    if (!std::isfinite(value))
        return NotANumberText(value);
    char buffer[64];   // the widest float in fixed notation with three decimals
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

}  // namespace devdlg
