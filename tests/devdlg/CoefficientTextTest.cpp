// Texts of the calibration fields.
#include "devdlg/CoefficientText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>

namespace {

using devdlg::CalibrationFlowText;
using devdlg::ConverterCodeText;

// Truncation drops the fraction, so -0.9 becomes "0" without a minus sign. Values beyond the
// 32-bit range stop at its ends, as 1e12 does at 2147483647, and NaN becomes 0. A plain cast from
// float to int is undefined for such values, so they need handling of their own.
TEST(CoefficientText, ConverterCodesAreTruncatedTowardZero) {
    struct Case {
        float value;
        const char* text;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {123.9f, "123"},
        {-20.5f, "-20"},
        {0.0f, "0"},
        {-0.9f, "0"},
        {4000.0f, "4000"},
        {1e12f, "2147483647"},
        {-1e12f, "-2147483648"},
        {inf, "2147483647"},
        {-inf, "-2147483648"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(ConverterCodeText(c.value), c.text) << c.value;
}

// Flows are rounded, not cut: 12.3456 gives 12.346. Infinities and NaN come out as words.
TEST(CoefficientText, FlowsShowThreeDecimalsOfTheStoredFloat) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, "0.500"},
        {12.3456f, "12.346"},
        {-20.5f, "-20.500"},
        {0.0f, "0.000"},
        {10.0f, "10.000"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(CalibrationFlowText(c.value), c.text) << c.value;
}

// The same digits as the C library's "%.3f" of the widened float, also where
// the float's binary value decides the rounding and for the widest floats.
TEST(CoefficientText, FlowTextMatchesTheCLibraryInTheCLocale) {
    // The decimal separator of snprintf follows LC_NUMERIC, so the reference text needs the "C"
    // locale to get a point.
    std::setlocale(LC_NUMERIC, "C");
    // 0.0005f is stored slightly above its decimal value and gives 0.001, while 1.0005f is stored
    // slightly below and gives 1.000.
    const float values[] = {0.0005f, 0.0015f,  1.0005f, 2.675f,     -0.0004f, 123456.789f,
                            3.4e38f, -3.4e38f, 1e-30f,  7.9999995f, 65535.5f};
    for (float v : values) {
        // The longest text, for -3.4e38f, has a sign, 39 digits, a point and three decimals: 44
        // characters and the terminator.
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.3f", static_cast<double>(v));
        EXPECT_EQ(CalibrationFlowText(v), expected) << v;
    }
}

}  // namespace
