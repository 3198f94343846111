/*
 * Checks the texts the main window shows for a meter's values, comparing exact strings. Flows are
 * held in l/s and shown in m³/h, so they pass through FlowToDisplay (times 3.6) before being
 * formatted, while other values are printed as they are or, for the filter, without their sign.
 * The inputs include values where rounding, truncation, the locale or an integer limit could
 * change the text.
 */
#include "mainwnd/DisplayText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using namespace mainwnd;

namespace {

TEST(DisplayText, FixedFormatPrintsSixDigitsLikePrintf) {
    EXPECT_EQ(FormatFixed(1.0, 6), "1.000000");
    EXPECT_EQ(FormatFixed(-2.5, 6), "-2.500000");
    EXPECT_EQ(FormatFixed(0.1234567, 6), "0.123457");
    EXPECT_EQ(FormatFixed(12345678.0, 6), "12345678.000000");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 6), "inf");
}

TEST(DisplayText, FormatDoesNotFollowTheProcessLocale) {
    // Qt sets the user's locale on start; a Russian one would print commas.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the pointer
    // refers to.
    std::string saved = old ? old : "C";
    // Either locale writes a decimal comma, so one is enough. If neither is installed, setlocale
    // changes nothing and the check runs under the current locale.
    if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr)
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatFixed(0.5, 6), "0.500000");
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DisplayText, FlowIsWidenedBeforeTheFactor) {
    const float flow = 0.1f;
    // Compared exactly on purpose: 0.1f widened to double is slightly above 0.1, and multiplying
    // in float first would round to a different result.
    EXPECT_EQ(FlowToDisplay(flow), static_cast<double>(flow) * 3.6);
    EXPECT_EQ(FormatFixed(FlowToDisplay(10.0f), 6), "36.000000");
    EXPECT_EQ(FormatFixed(FlowToDisplay(0.1f), 6), "0.360000");
}

TEST(DisplayText, ReadoutHasThreeLinesAndTruncatesTheCode) {
    EXPECT_EQ(ReadoutText(1.5f, 12.7f),
              "Расход:  1.5000 л/с\r\n         5.4000 м^3/ч\r\nКод АЦП: 12");
    // The code is cut towards zero, so -12.7 gives -12 and not -13, just as 12.7 gives 12 above.
    EXPECT_EQ(ReadoutText(-0.25f, -12.7f),
              "Расход:  -0.2500 л/с\r\n         -0.9000 м^3/ч\r\nКод АЦП: -12");
    // 3.0e12 is beyond a 32-bit int and is held at its maximum. Only the text after the last
    // space, the code itself, is compared.
    EXPECT_EQ(ReadoutText(0.0f, 3.0e12f).substr(ReadoutText(0.0f, 3.0e12f).rfind(' ') + 1),
              "2147483647");
}

// The field <-> parameter table: which store member each field shows and in
// which format.
TEST(DisplayText, FieldTextsByParameter) {
    params::DeviceValues v;
    v.pulseWeight = 0.25f;
    v.nominalDiameter = 80;
    v.deadZone = 10.0f;  // l/s -> 36 m3/h
    v.netAddress = 17;
    v.operatingTime = -3;
    v.totalPlus = 2.5;
    v.totalMinus = 1234567.125;
    v.total = -0.5;
    v.currentLowLimit = 0.5f;     // -> 1.8
    v.currentHighLimit = 100.0f;  // -> 360
    v.indicationTime = 255;
    v.indicationFilter = -5;
    v.comparator2 = 1.0f;  // -> 3.6
    v.comparator1 = 0.1f;  // widened first: 0.1f * 3.6 = 0.360000005...
    const struct {
        int param;
        const char* text;
    } cases[] = {
        {1, "0.250000"},
        {2, "80"},
        {4, "36.000000"},
        {7, "17"},
        {27, "-3"},
        {28, "2.500000"},
        {29, "1234567.125000"},
        {30, "-0.500000"},
        {35, "1.800000"},
        {36, "360.000000"},
        {40, "255"},
        {41, "5"},
        {43, "3.600000"},
        {44, "0.360000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FieldText(v, c.param), c.text) << c.param;

    // Parameter 41 is shown without its sign, as -5 became 5 above. Negating -32768 within int16_t
    // would not give 32768, so the absolute value has to be taken in a wider type.
    v.indicationFilter = -32768;  // its absolute value does not fit 16 bits
    EXPECT_EQ(FieldText(v, 41), "32768");
}

TEST(DisplayText, VersionLabel) {
    EXPECT_EQ(VersionLabel(21), "КРОНТ ПО 21");
    EXPECT_EQ(VersionLabel(255), "КРОНТ ПО 255");
}

TEST(DisplayText, UnitsItemsByExponent) {
    // From 3 down to -2 the list item is 3 minus the exponent, so 3 gives item 0 and -2 gives item
    // 5. The neighbours 4 and -3 mark both ends of the range, past which there is no item to
    // select.
    const struct {
        int16_t exponent;
        std::optional<int> item;
    } cases[] = {{3, 0},
                 {2, 1},
                 {1, 2},
                 {0, 3},
                 {-1, 4},
                 {-2, 5},
                 {4, std::nullopt},
                 {-3, std::nullopt},
                 {7, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(UnitsItem(c.exponent), c.item) << c.exponent;
}

}  // namespace
