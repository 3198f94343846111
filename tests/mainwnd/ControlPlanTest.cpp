/*
 * Checks the plan that decides which controls of the main window are enabled and which background
 * colours its fields get. PlanControls takes the window state, the firmware version and two tables
 * indexed by parameter number, and returns two maps keyed by control id, so no window is needed.
 * Version 16 is the dividing line: below it only group A opens and colours come from the refusals,
 * from it on they come from the known flags. In both ranges a refused parameter greys its write
 * button.
 */
#include "mainwnd/ControlPlan.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mainwnd;

namespace {

bool InGroupA(int id) { return std::find(kGroupA.begin(), kGroupA.end(), id) != kGroupA.end(); }

// Both tables start zeroed, meaning nothing known and nothing refused, so a test sets just the
// flags it is about.
struct Flags {
    FlagTable known{};
    FlagTable rejected{};
};

TEST(ControlPlan, DisabledWindowTouchesNoColour) {
    Flags f;
    f.known[7] = 1;
    // The versions lie on both sides of the boundary at 16, since a disabled window must override
    // either rule.
    for (int version : {0, 15, 16, 30}) {
        const ControlPlan plan = PlanControls(false, version, f.known, f.rejected);
        EXPECT_TRUE(plan.background.empty());
        for (const auto& [id, on] : plan.enabled) EXPECT_FALSE(on) << id;
    }
}

TEST(ControlPlan, OldFirmwareOpensGroupAOnlyColouredByErrorFlags) {
    Flags f;
    f.rejected[2] = 1;  // nominal diameter refused
    f.rejected[7] = 1;  // address refused: its button goes grey
    f.known[40] = 1;    // a group B value: no colour change below 16
    const ControlPlan plan = PlanControls(true, 15, f.known, f.rejected);

    for (const auto& [id, on] : plan.enabled) {
        if (id == 1023)
            EXPECT_FALSE(on);
        else
            EXPECT_EQ(on, InGroupA(id)) << id;
    }
    // Two fields are refused and two are not. The latter get the known colour though their known
    // flags are unset, because below 16 the absence of a refusal is enough.
    ASSERT_EQ(plan.background.size(), 4u);
    EXPECT_EQ(plan.background.at(1019), kErrorColour);
    EXPECT_EQ(plan.background.at(1004), kErrorColour);
    EXPECT_EQ(plan.background.at(1002), kKnownColour);
    EXPECT_EQ(plan.background.at(1008), kKnownColour);
}

TEST(ControlPlan, FullFirmwareColoursEveryFieldByKnownFlags) {
    Flags f;
    for (int p : {7, 1, 2, 4, 28, 29, 30, 43, 44, 27, 36, 35, 40})
        f.known[p] = 1;  // 41 never answered
    f.rejected[44] = 1;  // refused: button grey, colour still by known flag
    const ControlPlan plan = PlanControls(true, 16, f.known, f.rejected);

    ASSERT_EQ(plan.background.size(), 14u);
    for (const ValueField& field : kValueFields)
        EXPECT_EQ(plan.background.at(field.fieldId),
                  field.param == 41 ? kUnknownColour : kKnownColour)
            << field.fieldId;
    // 1177 is the button of the refused parameter 44; the units list stays off whatever the flags
    // say.
    for (const auto& [id, on] : plan.enabled)
        EXPECT_EQ(on, id != 1177 && id != ids::IDC_UNITS) << id;
}

TEST(ControlPlan, WriteButtonsFollowTheirParametersErrorFlag) {
    // One parameter is refused at a time and all the buttons are checked, so a flag wired to the
    // wrong button fails twice: its own stays on and another goes off.
    for (const WriteButton& b : kWriteButtons) {
        Flags f;
        f.rejected[b.param] = 1;
        const ControlPlan plan = PlanControls(true, 21, f.known, f.rejected);
        for (const WriteButton& other : kWriteButtons)
            EXPECT_EQ(plan.enabled.at(other.buttonId), other.buttonId != b.buttonId) << b.buttonId;
        // the field stays enabled, so Enter in it still writes
        EXPECT_TRUE(plan.enabled.at(b.fieldId));
    }
}

TEST(ControlPlan, UnitsListIsNeverEnabled) {
    Flags f;
    EXPECT_FALSE(PlanControls(true, 30, f.known, f.rejected).enabled.at(ids::IDC_UNITS));
}

}  // namespace
