/*
 * Checks the text made from values: fixed decimals, whole numbers and the cut from float to
 * integer code. Fixed formatting is compared with printf itself, then tried under a locale with a
 * decimal comma, where the point must stay.
 */
#include "params/ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ValueText, FixedMatchesPrintfInTheCLocale) {
    // At six digits 0.0078125 lies exactly half way, so it tests rounding of ties, and -2.5e-7
    // rounds to zero but keeps its minus sign.
    const double cases[] = {0.0,    -0.0,    1.0,  0.1,       0.0078125,   0.0000005,    1e-7,
                            123.45, -2.5e-7, 1e15, 3.6 * 2.5, 1.0f / 3.0f, 4294967295.0, -1e300};
    for (int digits : {3, 4, 6}) {
        for (double value : cases) {
            // The longest text is -1e300 with six decimals: a sign, 301 digits, a point and 6
            // more, 309 characters in all.
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", digits, value);
            EXPECT_EQ(params::FormatFixed(value, digits), expected) << value << " " << digits;
        }
    }
}

TEST(ValueText, ValuesThatAreNoNumber) {
    EXPECT_EQ(params::FormatFixed(std::numeric_limits<double>::quiet_NaN(), 6), "nan");
    EXPECT_EQ(params::FormatFixed(-std::numeric_limits<double>::quiet_NaN(), 6), "-nan");
    EXPECT_EQ(params::FormatFixed(std::numeric_limits<double>::infinity(), 3), "inf");
    EXPECT_EQ(params::FormatFixed(-std::numeric_limits<double>::infinity(), 3), "-inf");
}

TEST(ValueText, FixedIgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string returned here.
    const std::string saved = old ? old : "C";
    bool switched = false;
    for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "de_DE.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string formatted = params::FormatFixed(1.5, 6);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(formatted, "1.500000");
}

TEST(ValueText, ConverterCodesTruncateTowardZero) {
    // Values beyond int32_t stop at its limits and NaN gives 0; a plain cast of these would be
    // undefined.
    const std::vector<std::pair<float, int32_t>> cases = {
        {12.7f, 12},         {-3.7f, -3},
        {0.99f, 0},          {-0.99f, 0},
        {100000.0f, 100000}, {3e9f, INT32_MAX},
        {-3e9f, INT32_MIN},  {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [value, code] : cases) EXPECT_EQ(params::TruncatedCode(value), code) << value;
}

TEST(ValueText, Integers) {
    EXPECT_EQ(params::FormatInt(0), "0");
    EXPECT_EQ(params::FormatInt(-42), "-42");
    // The lowest value has no positive counterpart, so negating it before formatting would
    // overflow.
    EXPECT_EQ(params::FormatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

}  // namespace
