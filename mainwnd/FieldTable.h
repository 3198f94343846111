// Which control shows which device parameter, how its text is filtered, and
// which controls change together when the window is enabled or disabled.
#pragma once

#include "mainwnd/FieldFilter.h"
#include "params/ParamCatalogue.h"
#include "res/ResourceIds.h"

#include <array>
#include <cstdint>

namespace mainwnd {

namespace ids = res::maindlg;

// One row ties a control to the parameter it shows. PlanControls uses param as an index into flag
// tables of 256 entries, so it must stay within 0..255.
struct ValueField {
    int fieldId;
    int param;
    FieldFilter filter;
};

// The fourteen value fields.
inline constexpr std::array<ValueField, 14> kValueFields = {{
    {ids::IDC_NET_ADDRESS, params::kNetAddress, FieldFilter::Address},
    {ids::IDC_DIAMETER, params::kNominalDiameter, FieldFilter::Digits},
    {ids::IDC_PULSE_WEIGHT, params::kPulseWeight, FieldFilter::Decimal},
    {ids::IDC_DEAD_ZONE, params::kDeadZone, FieldFilter::Decimal},
    {ids::IDC_TOTAL_PLUS, params::kTotalPlus, FieldFilter::SignedDecimal},
    {ids::IDC_TOTAL_MINUS, params::kTotalMinus, FieldFilter::SignedDecimal},
    {ids::IDC_TOTAL, params::kTotal, FieldFilter::SignedDecimal},
    {ids::IDC_COMPARATOR2, params::kComparator2, FieldFilter::Decimal},
    {ids::IDC_COMPARATOR1, params::kComparator1, FieldFilter::Decimal},
    {ids::IDC_RUNNING_TIME, params::kOperatingTime, FieldFilter::Any},
    {ids::IDC_UPPER_LIMIT, params::kCurrentHighLimit, FieldFilter::Any},
    {ids::IDC_LOWER_LIMIT, params::kCurrentLowLimit, FieldFilter::Any},
    {ids::IDC_DISPLAY_TIME, params::kIndicationTime, FieldFilter::DisplayTime},
    {ids::IDC_DISPLAY_FILTER, params::kIndicationFilter, FieldFilter::Digits},
}};

// The order in which ClearFields empties them.
inline constexpr std::array<int, 14> kClearOrder = {
    ids::IDC_NET_ADDRESS,    ids::IDC_PULSE_WEIGHT, ids::IDC_DIAMETER,    ids::IDC_DEAD_ZONE,
    ids::IDC_UPPER_LIMIT,    ids::IDC_LOWER_LIMIT,  ids::IDC_TOTAL_PLUS,  ids::IDC_TOTAL_MINUS,
    ids::IDC_TOTAL,          ids::IDC_COMPARATOR2,  ids::IDC_COMPARATOR1, ids::IDC_DISPLAY_TIME,
    ids::IDC_DISPLAY_FILTER, ids::IDC_RUNNING_TIME};

// The groupA flag must agree with the list that holds buttonId. PlanControls enables the button
// from kGroupA or kGroupB and reads the flag only to decide whether a refused parameter may
// disable it again. A kGroupA button marked false would stay enabled on older firmware even after
// the device refused its parameter.
struct WriteButton {
    int buttonId;
    int param;
    int fieldId;  // Enter in this field presses the button
    bool groupA;  // enabled with the window, else only from firmware 16
};

// With the window enabled and firmware 15, only the first two buttons can be pressed; with
// firmware 16 all six can, except those whose parameter the device refused.
inline constexpr std::array<WriteButton, 6> kWriteButtons = {{
    {ids::IDC_WRITE_NET_ADDRESS, params::kNetAddress, ids::IDC_NET_ADDRESS, true},
    {ids::IDC_WRITE_DEAD_ZONE, params::kDeadZone, ids::IDC_DEAD_ZONE, true},
    {ids::IDC_WRITE_COMPARATOR1, params::kComparator1, ids::IDC_COMPARATOR1, false},
    {ids::IDC_WRITE_COMPARATOR2, params::kComparator2, ids::IDC_COMPARATOR2, false},
    {ids::IDC_WRITE_DISPLAY_TIME, params::kIndicationTime, ids::IDC_DISPLAY_TIME, false},
    {ids::IDC_WRITE_DISPLAY_FILTER, params::kIndicationFilter, ids::IDC_DISPLAY_FILTER, false},
}};

// Everything enabled with the window (group A) and everything enabled only
// with firmware 16 or higher (group B), write buttons included.
inline constexpr std::array<int, 11> kGroupA = {
    ids::IDC_NET_ADDRESS_LABEL, ids::IDC_PULSE_WEIGHT_LABEL, ids::IDC_DIAMETER_LABEL,
    ids::IDC_DEAD_ZONE_LABEL,   ids::IDC_NET_ADDRESS,        ids::IDC_PULSE_WEIGHT,
    ids::IDC_DIAMETER,          ids::IDC_DEAD_ZONE,          ids::IDC_WRITE_NET_ADDRESS,
    ids::IDC_WRITE_DEAD_ZONE,   ids::IDC_CALIB_COEFF};
// No control may stand in both lists: PlanControls writes kGroupA first and kGroupB second into
// the same map, so the second entry would win. IDC_UNITS is in neither, because PlanControls sets
// it to disabled in every case; only its label follows this group.
inline constexpr std::array<int, 25> kGroupB = {
    // labels
    ids::IDC_COMPARATOR1_LABEL, ids::IDC_COMPARATOR2_LABEL, ids::IDC_TOTAL_PLUS_LABEL,
    ids::IDC_TOTAL_MINUS_LABEL, ids::IDC_TOTAL_LABEL, ids::IDC_RUNNING_TIME_LABEL,
    ids::IDC_DISPLAY_TIME_LABEL, ids::IDC_DISPLAY_FILTER_LABEL, ids::IDC_UNITS_LABEL,
    // fields
    ids::IDC_COMPARATOR1, ids::IDC_COMPARATOR2, ids::IDC_TOTAL_PLUS, ids::IDC_TOTAL_MINUS,
    ids::IDC_TOTAL, ids::IDC_RUNNING_TIME, ids::IDC_UPPER_LIMIT, ids::IDC_LOWER_LIMIT,
    ids::IDC_DISPLAY_TIME, ids::IDC_DISPLAY_FILTER,
    // buttons
    ids::IDC_WRITE_COMPARATOR1, ids::IDC_WRITE_COMPARATOR2, ids::IDC_WRITE_DISPLAY_TIME,
    ids::IDC_WRITE_DISPLAY_FILTER, ids::IDC_OUTPUT_MODES, ids::IDC_INDICATION};

// Fields whose colour follows the error flag for firmware below 16.
inline constexpr std::array<ValueField, 4> kErrorColouredFields = {{
    {ids::IDC_NET_ADDRESS, params::kNetAddress, FieldFilter::Address},
    {ids::IDC_PULSE_WEIGHT, params::kPulseWeight, FieldFilter::Decimal},
    {ids::IDC_DIAMETER, params::kNominalDiameter, FieldFilter::Digits},
    {ids::IDC_DEAD_ZONE, params::kDeadZone, FieldFilter::Decimal},
}};

// The comparison is "at least", so 16 itself counts as full and 15 does not. The same limit
// selects the colouring: below it PlanControls colours four fields by the rejected flags, from it
// on all fourteen by the known flags.
inline constexpr int kFirstFullFirmware = 16;

// A plain triple that keeps this table free of GUI types; the window builds its QColor from the
// three channels. Two colours are equal only when all three channels match.
struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Start-up gives this background to the value fields before any device value is shown, so it does
// not by itself prove that a value was read. Below firmware 16 it means only that the parameter
// was not refused.
inline constexpr Rgb kKnownColour{212, 230, 212};
// Applied by PlanControls only from firmware 16 on, to a field whose known flag is zero.
inline constexpr Rgb kUnknownColour{220, 220, 230};
// Applied by PlanControls only below firmware 16. On newer firmware a refusal leaves the colour
// alone and shows in the disabled write button, if the parameter has one.
inline constexpr Rgb kErrorColour{190, 190, 190};
inline constexpr Rgb kReadoutColour{145, 190, 160};

}  // namespace mainwnd
