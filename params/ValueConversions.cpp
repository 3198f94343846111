#include "params/ValueConversions.h"

#include <charconv>
#include <limits>
#include <string>

namespace params {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips leading blanks and an optional sign; returns the position after them.
std::size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// Length of the number that starts at text[0]: digits, optional point and
// digits (at least one digit in all), optional exponent with its digits.
std::size_t NumberLength(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

double TextToNumber(std::string_view text) {
    bool negative = false;
    const std::size_t start = SkipBlanksAndSign(text, negative);
    const std::string_view rest = text.substr(start);
    const std::size_t length = NumberLength(rest);
    if (length == 0) return 0;
    // from_chars is locale-independent; its own grammar is wider (inf, nan,
    // hex), so it only sees the part checked above.
    double value = 0;
    const std::string number(rest.substr(0, length));
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond a double: the nearest limit, as the C library's conversion gives.
        const std::size_t e = number.find_first_of("eE");
        const bool underflow =
            e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = underflow ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

uint32_t TextToInteger(std::string_view text) {
    bool negative = false;
    std::size_t i = SkipBlanksAndSign(text, negative);
    uint32_t value = 0;  // wraps: the low 32 bits of the decimal value
    while (i < text.size() && IsDigit(text[i])) {
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
        ++i;
    }
    return negative ? 0u - value : value;
}

double FlowToDisplay(float litresPerSecond) {
    return static_cast<double>(litresPerSecond) * kLpsToM3h;
}

float FlowToWire(double cubicMetresPerHour) {
    return static_cast<float>(cubicMetresPerHour * kM3hToLps);
}

std::optional<double> TotalsDivisor(int16_t exponent) {
    switch (exponent) {
        case 1:
        case -2:
            return 100.0;
        case 2:
        case -1:
            return 10.0;
        case 0:
        case 3:
            return 1.0;
        default:
            return std::nullopt;
    }
}

std::optional<double> ScaleTotal(int32_t count, int16_t exponent) {
    const auto divisor = TotalsDivisor(exponent);
    if (!divisor) return std::nullopt;
    return static_cast<double>(count) / *divisor;
}

std::optional<int> TotalsUnitIndex(int16_t exponent) {
    if (exponent < -2 || exponent > 3) return std::nullopt;
    return 3 - exponent;
}

}  // namespace params
