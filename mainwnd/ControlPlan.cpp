/*
 * Computes control states and field colours as plain data, from the flags passed in. Group
 * defaults go in first and later steps overwrite them, so the order of the steps decides the
 * result.
 */
#include "mainwnd/ControlPlan.h"

namespace mainwnd {

ControlPlan PlanControls(bool enable, int softwareVersion, const FlagTable& known,
                         const FlagTable& rejected, bool meterFound) {
    ControlPlan plan;
    const bool open = enable && softwareVersion >= kFirstFullFirmware;
    for (int id : kGroupA) plan.enabled[id] = enable;
    for (int id : kGroupB) plan.enabled[id] = open;
    plan.enabled[ids::IDC_UNITS] = false;  // the list only displays
    if (!meterFound) {
        for (const WriteButton& b : kWriteButtons) plan.enabled[b.buttonId] = false;
        plan.enabled[ids::IDC_CALIB_COEFF] = false;
    }

    // The background map is returned empty here, while the enabled states are already complete.
    if (!enable) return plan;  // colours stay as they are

    // Below kFirstFullFirmware only refusals are coloured, and known is not consulted; from that
    // version on the colour follows known alone.
    if (!open) {
        for (const ValueField& f : kErrorColouredFields)
            plan.background[f.fieldId] = rejected[f.param] ? kErrorColour : kKnownColour;
    } else {
        for (const ValueField& f : kValueFields)
            plan.background[f.fieldId] = known[f.param] ? kKnownColour : kUnknownColour;
    }

    // A parameter the device refused cannot be written from its button.
    for (const WriteButton& b : kWriteButtons) {
        // A button whose group is off is already disabled above, so only the others need the test.
        const bool applies = b.groupA ? enable : open;
        if (applies && (rejected[b.param] || !meterFound)) plan.enabled[b.buttonId] = false;
    }
    return plan;
}

}  // namespace mainwnd
