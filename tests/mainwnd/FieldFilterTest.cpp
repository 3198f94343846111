/*
 * Checks the two functions that limit what a field may hold. FilterCutPosition gives the index
 * where the text must be cut, or -1 when it can stay whole, and ApplyFilter returns the text that
 * is left, with a decimal comma turned into a point. A table of filter, input and expected result
 * runs through one parameterised test; the separate tests cover typing one character at a time and
 * the exact cut index. The cases share no state, so their order does not matter.
 */
#include "mainwnd/FieldFilter.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mainwnd::ApplyFilter;
using mainwnd::FieldFilter;
using mainwnd::FilterCutPosition;

namespace {

struct FilterCase {
    FieldFilter filter;
    std::string text;
    std::string expected;
};

// Readable names in test output.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" -> \"" << c.expected << '"';
}

class FilterCases : public ::testing::TestWithParam<FilterCase> {};

// The texts go from UTF-8 to QString and back, so the Cyrillic row also has to survive the round
// trip unchanged.
TEST_P(FilterCases, LeavesWhatTheFieldAllows) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(ApplyFilter(c.filter, QString::fromStdString(c.text)).toStdString(), c.expected);
}

// A number out of range is shortened, not clamped: 256 becomes 25, not 255. The row of twenty
// nines must end as 99 too, so a value too long for an integer may not slip through.
INSTANTIATE_TEST_SUITE_P(
    AllFields, FilterCases,
    ::testing::Values(
        // network address: 1..255
        FilterCase{FieldFilter::Address, "0", ""}, FilterCase{FieldFilter::Address, "", ""},
        FilterCase{FieldFilter::Address, "1", "1"}, FilterCase{FieldFilter::Address, "255", "255"},
        FilterCase{FieldFilter::Address, "256", "25"},
        FilterCase{FieldFilter::Address, "999", "99"},
        FilterCase{FieldFilter::Address, "12a3", "12"},
        FilterCase{FieldFilter::Address, "25\r", "25"}, FilterCase{FieldFilter::Address, "-5", ""},
        FilterCase{FieldFilter::Address, "00", ""},
        FilterCase{FieldFilter::Address, "99999999999999999999", "99"},
        // display time: at most 255, 0 allowed
        FilterCase{FieldFilter::DisplayTime, "0", "0"},
        FilterCase{FieldFilter::DisplayTime, "255", "255"},
        FilterCase{FieldFilter::DisplayTime, "300", "30"},
        FilterCase{FieldFilter::DisplayTime, "2 5", "2"},
        // digits only
        FilterCase{FieldFilter::Digits, "-5", ""},
        FilterCase{FieldFilter::Digits, "50000", "50000"},
        FilterCase{FieldFilter::Digits, "12.5", "12"},
        FilterCase{FieldFilter::Digits, "80\n", "80"},
        // decimal: one point, no sign
        FilterCase{FieldFilter::Decimal, "12.500000", "12.500000"},
        FilterCase{FieldFilter::Decimal, "1.2.3", "1.2"},
        FilterCase{FieldFilter::Decimal, "..", "."},
        FilterCase{FieldFilter::Decimal, "-1.000000", ""},
        // the decimal comma becomes a point; still one separator at most
        FilterCase{FieldFilter::Decimal, "3,5", "3.5"},
        FilterCase{FieldFilter::Decimal, "0,05", "0.05"},
        FilterCase{FieldFilter::Decimal, "1,2,3", "1.2"},
        FilterCase{FieldFilter::Decimal, "1.2,3", "1.2"},
        FilterCase{FieldFilter::SignedDecimal, "-0,5", "-0.5"},
        // integer fields refuse it
        FilterCase{FieldFilter::Digits, "3,5", "3"}, FilterCase{FieldFilter::Address, "1,5", "1"},
        FilterCase{FieldFilter::Decimal, "1e5", "1"},
        // totals: a leading minus is allowed
        FilterCase{FieldFilter::SignedDecimal, "-12.5", "-12.5"},
        FilterCase{FieldFilter::SignedDecimal, "1-2", "1"},
        FilterCase{FieldFilter::SignedDecimal, "--1", "-"},
        FilterCase{FieldFilter::SignedDecimal, "-1.2.3", "-1.2"},
        // anything on one line
        FilterCase{FieldFilter::Any, "абв 12,5 xyz", "абв 12,5 xyz"},
        FilterCase{FieldFilter::Any, "12\r\n", "12"}));

// The filter runs after each character: 2 and 25 pass, then 256 loses its 6.
TEST(FieldFilter, TypingTwoFiveSixIntoTheAddressLeavesTwentyFive) {
    QString text;
    for (QChar c : QString("256")) {
        text.append(c);
        text = ApplyFilter(FieldFilter::Address, text);
    }
    EXPECT_EQ(text, "25");
}

// One cut need not be enough. For 2560 the position 3 leaves 256, still above 255, so ApplyFilter
// has to cut again to reach 25.
TEST(FieldFilter, RangeRuleCutsOnlyTheLastCharacter) {
    EXPECT_EQ(FilterCutPosition(FieldFilter::Address, "999"), 2);
    EXPECT_EQ(FilterCutPosition(FieldFilter::DisplayTime, "2560"), 3);
    EXPECT_EQ(ApplyFilter(FieldFilter::DisplayTime, "2560"), "25");
    EXPECT_EQ(FilterCutPosition(FieldFilter::Address, ""), -1);
}

TEST(FieldFilter, OffendingCharacterCutsToTheEnd) {
    // The x at index 3 takes everything after it along.
    EXPECT_EQ(FilterCutPosition(FieldFilter::Decimal, "1.5x.7.8"), 3);
    EXPECT_EQ(FilterCutPosition(FieldFilter::Decimal, "12.5"), -1);
}

TEST(FieldFilter, AnyRefusesWhatWindows1251CannotHold) {
    // The first character without a code in that code page sets the cut, here index 2.
    EXPECT_EQ(FilterCutPosition(FieldFilter::Any, QString::fromUtf8("ab\u4e2dc")), 2);
    EXPECT_EQ(FilterCutPosition(FieldFilter::Any, QString::fromUtf8("€ 12,5 л")), -1);
    EXPECT_EQ(ApplyFilter(FieldFilter::Any, QString::fromUtf8("12 中 3")), "12 ");
}

}  // namespace
