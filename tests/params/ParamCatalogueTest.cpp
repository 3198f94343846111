/*
 * Checks parameter lookup, flow marking and names against one table of expected rows. The three
 * tests that walk the table share it, so a new row is checked for all of these at once. Numbers
 * with no row must give a null entry and an empty name.
 */
#include "params/ParamCatalogue.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    uint16_t number;
    uint8_t length;
    bool readable;
    bool writable;
};

// The request table, row by row.
const Row kRows[] = {
    {1, 4, true, false},  {2, 1, true, false},  {3, 4, true, false},   {4, 4, true, true},
    {5, 4, true, false},  {7, 1, true, true},   {8, 1, true, false},   {9, 4, true, false},
    {10, 4, true, false}, {11, 4, true, false}, {12, 4, true, false},  {27, 4, true, false},
    {28, 4, true, false}, {29, 4, true, false}, {30, 4, true, false},  {35, 4, true, false},
    {36, 4, true, false}, {39, 2, true, true},  {40, 1, true, true},   {41, 2, true, true},
    {43, 4, true, true},  {44, 4, true, true},  {45, 4, true, false},  {48, 2, true, true},
    {49, 2, true, false}, {80, 0, true, false}, {176, 4, false, true}, {179, 4, false, true},
};

TEST(ParamCatalogue, EveryRowOfTheRequestTable) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.number);
        const params::ParamInfo* info = params::FindParam(row.number);
        // Guards the dereferences below; a missing row ends the whole test, leaving later rows
        // unchecked.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->length, row.length);
        EXPECT_EQ(info->readable, row.readable);
        EXPECT_EQ(info->writable, row.writable);
    }
}

TEST(ParamCatalogue, NumbersOutsideTheTableAreUnknown) {
    // These are the type's limits and numbers in or beside the gaps. 300 would become 44, a real
    // row, if it were cut to a byte.
    for (uint16_t number : {0, 6, 13, 26, 31, 46, 50, 79, 81, 175, 177, 180, 255, 300, 65535}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(params::FindParam(number), nullptr);
    }
}

TEST(ParamCatalogue, FlowsAreTheSixLitrePerSecondParameters) {
    for (const Row& row : kRows) {
        // The six numbers are spelled out again so that rows which are not flows are checked too.
        const bool flow = row.number == 4 || row.number == 5 || row.number == 35 ||
                          row.number == 36 || row.number == 43 || row.number == 44;
        EXPECT_EQ(params::IsFlowParam(row.number), flow) << row.number;
    }
}

}  // namespace

TEST(ParamCatalogue, EveryRowHasANameAndOtherNumbersNone) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.number);
        EXPECT_STRNE(params::ParamName(row.number), "");
    }
    EXPECT_STREQ(params::ParamName(5), "Расход, л/с");
    EXPECT_STREQ(params::ParamName(6), "");
}
