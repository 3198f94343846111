#include "mainwnd/DisplayText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using namespace mainwnd;

namespace {

TEST(DisplayText, FixedFormatPrintsSixDigitsLikePrintf)
{
    EXPECT_EQ(FormatFixed(1.0, 6), "1.000000");
    EXPECT_EQ(FormatFixed(-2.5, 6), "-2.500000");
    EXPECT_EQ(FormatFixed(0.1234567, 6), "0.123457");
    EXPECT_EQ(FormatFixed(12345678.0, 6), "12345678.000000");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 6), "inf");
}

TEST(DisplayText, FormatDoesNotFollowTheProcessLocale)
{
    // Qt sets the user's locale on start; a Russian one would print commas.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr)
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatFixed(0.5, 6), "0.500000");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DisplayText, FlowIsWidenedBeforeTheFactor)
{
    const float flow = 0.1f;
    EXPECT_EQ(FlowForDisplay(flow), static_cast<double>(flow) * 3.6);
    EXPECT_EQ(FormatFixed(FlowForDisplay(10.0f), 6), "36.000000");
    EXPECT_EQ(FormatFixed(FlowForDisplay(0.1f), 6), "0.360000");
}

TEST(DisplayText, ReadoutHasThreeLinesAndTruncatesTheCode)
{
    EXPECT_EQ(ReadoutText(1.5f, 12.7f),
              "Расход:  1.5000 л/с\r\n         5.4000 м^3/ч\r\nКод АЦП: 12");
    EXPECT_EQ(ReadoutText(-0.25f, -12.7f),
              "Расход:  -0.2500 л/с\r\n         -0.9000 м^3/ч\r\nКод АЦП: -12");
    EXPECT_EQ(ReadoutText(0.0f, 3.0e12f).substr(ReadoutText(0.0f, 3.0e12f).rfind(' ') + 1), "2147483647");
}

TEST(DisplayText, VersionLabel)
{
    EXPECT_EQ(VersionLabel(21), "КРОНТ ПО 21");
    EXPECT_EQ(VersionLabel(255), "КРОНТ ПО 255");
}

TEST(DisplayText, UnitsItemsByExponent)
{
    const struct {
        int16_t exponent;
        std::optional<int> item;
    } cases[] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}, {-1, 4}, {-2, 5}, {4, std::nullopt}, {-3, std::nullopt}, {7, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(UnitsItem(c.exponent), c.item) << c.exponent;
    EXPECT_STREQ(kUnitsItems[*UnitsItem(-1)], "0.1 л");
}

}  // namespace
