#include "mainwnd/DisplayText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace mainwnd {

std::string FormatInt(long long value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFixed(double value, int digits)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Large enough for the widest double in fixed notation.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    return std::string(buffer, result.ptr);
}

double FlowForDisplay(float litresPerSecond)
{
    return static_cast<double>(litresPerSecond) * 3.6;
}

namespace {

// Truncation toward zero, kept inside the range of "%d".
long long TruncatedCode(float code)
{
    if (std::isnan(code))
        return 0;
    const double t = std::trunc(static_cast<double>(code));
    if (t > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (t < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<long long>(t);
}

}  // namespace

std::string ReadoutText(float flowLitresPerSecond, float converterCode)
{
    std::string text = "Расход:  ";
    text += FormatFixed(flowLitresPerSecond, 4);
    text += " л/с\r\n";
    text += std::string(9, ' ');
    text += FormatFixed(FlowForDisplay(flowLitresPerSecond), 4);
    text += " м^3/ч\r\n";
    text += "Код АЦП: ";
    text += FormatInt(TruncatedCode(converterCode));
    return text;
}

std::string FieldText(const params::DeviceValues& v, int param)
{
    switch (param) {
    case 1: return FormatFixed(v.pulseWeight, 6);
    case 2: return FormatInt(v.nominalDiameter);
    case 4: return FormatFixed(FlowForDisplay(v.deadZone), 6);
    case 7: return FormatInt(v.netAddress);
    case 27: return FormatInt(v.operatingTime);
    case 28: return FormatFixed(v.totalPlus, 6);
    case 29: return FormatFixed(v.totalMinus, 6);
    case 30: return FormatFixed(v.total, 6);
    case 35: return FormatFixed(FlowForDisplay(v.currentLowLimit), 6);
    case 36: return FormatFixed(FlowForDisplay(v.currentHighLimit), 6);
    case 40: return FormatInt(v.indicationTime);
    case 41: return FormatInt(std::abs(static_cast<int>(v.indicationFilter)));
    case 43: return FormatFixed(FlowForDisplay(v.comparator2), 6);
    case 44: return FormatFixed(FlowForDisplay(v.comparator1), 6);
    default: return {};
    }
}

std::string VersionLabel(uint8_t softwareVersion)
{
    return "КРОНТ ПО " + FormatInt(softwareVersion);
}

std::optional<int> UnitsItem(int16_t exponent)
{
    if (exponent < -2 || exponent > 3)
        return std::nullopt;
    return 3 - exponent;
}

}  // namespace mainwnd
