// The tables behind the output modes and indication windows.
#include "devdlg/IndicationItems.h"
#include "devdlg/OutputModeTable.h"

#include <gtest/gtest.h>

namespace {

// 0x0810 splits into 0x10 = 16 and 0x08. An unknown byte such as 3 yields no value rather than 0,
// because 0 is a real item.
TEST(OutputModeTable, ParameterHoldsF1InTheLowAndF2InTheHighByte) {
    EXPECT_EQ(devdlg::OutputF1Mode(0x0810), 16);
    EXPECT_EQ(devdlg::OutputF2Mode(0x0810), 8);
    EXPECT_EQ(devdlg::OutputModeItem(16), 8);
    EXPECT_EQ(devdlg::OutputModeItem(8), 4);
    EXPECT_FALSE(devdlg::OutputModeItem(3).has_value());
}

// Item n stands for bit n: items 1 and 3 give 2 + 8 = 0x000A, and an empty list gives 0.
TEST(IndicationItems, BitsFollowTheItemsAndNothingAbove) {
    EXPECT_EQ(devdlg::IndicationBits({false, true, false, true, false}), 0x000A);
    EXPECT_EQ(devdlg::IndicationBits({true, true, true, true, true}), 0x001F);
    EXPECT_EQ(devdlg::IndicationBits({}), 0);
    for (std::size_t item = 0; item < 5; ++item) {
        EXPECT_EQ(devdlg::IndicationItemShown(0x0013, item), item == 0 || item == 1 || item == 4)
            << item;
    }
}

}  // namespace
