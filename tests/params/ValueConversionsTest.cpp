/*
 * Pins down how typed text becomes numbers and how flows and totals are scaled. Text is read
 * leniently: leading blanks are skipped, reading stops at the first character that does not fit,
 * and text without a number gives zero. Flows convert between the typed and the sent unit, while
 * totals take their divisor and unit from an exponent and give no result outside the known range.
 */
#include "params/ValueConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    const char* text;
    double value;
};

TEST(TextToNumber, LongestLeadingNumber) {
    // An exponent counts only when it has digits, so "1e+" gives 1. The x ends "0x10" after the
    // zero, and "1,5" gives 1 because a comma is not a decimal point.
    const NumberCase cases[] = {
        {"36", 36},    {"  36", 36},   {"\t-1.5", -1.5}, {"+2", 2},  {"3.25abc", 3.25},
        {"1e3", 1000}, {"1E-2", 0.01}, {"2.5e+1x", 25},  {"1e", 1},  {"1e+", 1},
        {".5", 0.5},   {"5.", 5},      {"-.25", -0.25},  {"", 0},    {"   ", 0},
        {"abc", 0},    {".", 0},       {"-", 0},         {"inf", 0}, {"nan", 0},
        {"0x10", 0},   {"12 34", 12},  {"1,5", 1},       {"--1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(params::TextToNumber(c.text), c.value);
    }
}

TEST(TextToNumber, BeyondADoubleGivesTheLimit) {
    EXPECT_EQ(params::TextToNumber("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(params::TextToNumber("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(params::TextToNumber("1e-999"), 0.0);
}

struct IntegerCase {
    const char* text;
    uint32_t value;
};

// A minus sign wraps modulo 2^32, so "-5" gives 4294967291. The twenty-digit case exceeds 64 bits
// as well, so a conversion that stopped at its largest value would give the wrong low bits.
TEST(TextToInteger, LeadingDigitsAndTheirLowBits) {
    const IntegerCase cases[] = {
        {"25", 25},
        {" 25", 25},
        {"25.7", 25},
        {"-5", static_cast<uint32_t>(-5)},
        {"+7", 7},
        {"", 0},
        {"x1", 0},
        {"300", 300},
        {"4294967297", 1},                      // 2^32 + 1: the low 32 bits
        {"99999999999999999999", 1661992959u},  // 10^20 - 1 mod 2^32
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(params::TextToInteger(c.text), c.value);
    }
    // Cut to a byte as the network address is: 300 -> 44.
    EXPECT_EQ(static_cast<uint8_t>(params::TextToInteger("300")), 44);
}

// One cubic metre per hour is 1000 litres in 3600 seconds, so the factor is 3.6: 36 typed is sent
// as 10.
TEST(FlowUnits, TypedCubicMetresPerHourTravelInLitresPerSecond) {
    EXPECT_EQ(params::FlowToWire(36.0), 10.0f);
    EXPECT_EQ(params::FlowToWire(0.0), 0.0f);
    EXPECT_EQ(params::FlowToWire(3.6), 1.0f);
    EXPECT_EQ(params::FlowToWire(1.0), static_cast<float>(0.2777777777777778));
    EXPECT_DOUBLE_EQ(params::FlowToDisplay(10.0f), 36.0);
    // Widened from float first: 0.1f is not 0.1.
    EXPECT_DOUBLE_EQ(params::FlowToDisplay(0.1f), static_cast<double>(0.1f) * 3.6);
}

struct TotalCase {
    int16_t exponent;
    double divisor;
    int unitIndex;
};

TEST(Totals, DivisorAndUnitByExponent) {
    // The unit index is 3 minus the exponent, while the divisor starts again at 1 when the
    // exponent reaches 0. So 250 becomes 2.5 at exponent 1 but 25 at exponent -1.
    const TotalCase cases[] = {
        {3, 1, 0}, {2, 10, 1}, {1, 100, 2}, {0, 1, 3}, {-1, 10, 4}, {-2, 100, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exponent);
        ASSERT_TRUE(params::TotalsDivisor(c.exponent));
        EXPECT_EQ(*params::TotalsDivisor(c.exponent), c.divisor);
        EXPECT_EQ(params::TotalsUnitIndex(c.exponent), c.unitIndex);
        EXPECT_DOUBLE_EQ(*params::ScaleTotal(250, c.exponent), 250 / c.divisor);
    }
    EXPECT_DOUBLE_EQ(*params::ScaleTotal(250, 1), 2.5);
    EXPECT_DOUBLE_EQ(*params::ScaleTotal(250, -1), 25);
    EXPECT_DOUBLE_EQ(*params::ScaleTotal(250, 3), 250);
    EXPECT_DOUBLE_EQ(*params::ScaleTotal(-40, 2), -4);
    // -3 and 4 lie just outside the range -2 to 3.
    for (int16_t bad : {-3, 4, 7, 100, -32768}) {
        EXPECT_FALSE(params::TotalsDivisor(bad)) << bad;
        EXPECT_FALSE(params::ScaleTotal(1, bad)) << bad;
        EXPECT_FALSE(params::TotalsUnitIndex(bad)) << bad;
    }
}

}  // namespace
