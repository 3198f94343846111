// Which control shows which device parameter, how its text is filtered, and
// which controls change together when the window is enabled or disabled.
#pragma once

#include "mainwnd/InputFilter.h"

#include <array>
#include <cstdint>

namespace mainwnd {

struct ValueField {
    int fieldId;
    int param;
    FieldFilter filter;
};

// The fourteen value fields.
inline constexpr std::array<ValueField, 14> kValueFields = {{
    {1019, 7, FieldFilter::Address},
    {1004, 2, FieldFilter::Digits},
    {1002, 1, FieldFilter::Decimal},
    {1008, 4, FieldFilter::Decimal},
    {1031, 28, FieldFilter::SignedDecimal},
    {1033, 29, FieldFilter::SignedDecimal},
    {1083, 30, FieldFilter::SignedDecimal},
    {102, 43, FieldFilter::Decimal},
    {1175, 44, FieldFilter::Decimal},
    {1087, 27, FieldFilter::Any},
    {1089, 36, FieldFilter::Any},
    {1092, 35, FieldFilter::Any},
    {1163, 40, FieldFilter::DisplayTime},
    {1167, 41, FieldFilter::Digits},
}};

// The order in which ClearFields empties them.
inline constexpr std::array<int, 14> kClearOrder = {1019, 1002, 1004, 1008, 1089, 1092, 1031,
                                                    1033, 1083, 102,  1175, 1163, 1167, 1087};

struct WriteButton {
    int buttonId;
    int param;
    int fieldId;    // Enter in this field presses the button
    bool groupA;    // enabled with the window, else only from firmware 16
};

inline constexpr std::array<WriteButton, 6> kWriteButtons = {{
    {1023, 7, 1019, true},
    {1015, 4, 1008, true},
    {1177, 44, 1175, false},
    {1173, 43, 102, false},
    {1165, 40, 1163, false},
    {1169, 41, 1167, false},
}};

// Everything enabled with the window (group A) and everything enabled only
// with firmware 16 or higher (group B), write buttons included.
inline constexpr std::array<int, 11> kGroupA = {1050, 1052, 1053, 1054, 1019, 1002,
                                                1004, 1008, 1023, 1015, 1133};
inline constexpr std::array<int, 25> kGroupB = {1176, 1172, 1075, 1076, 1084, 1088, 1164, 1168, 1185,
                                                1175, 102,  1031, 1033, 1083, 1087, 1089, 1092, 1163,
                                                1167, 1177, 1173, 1165, 1169, 1095, 1101};

// Fields whose colour follows the error flag for firmware below 16.
inline constexpr std::array<ValueField, 4> kErrorColouredFields = {{
    {1019, 7, FieldFilter::Address},
    {1002, 1, FieldFilter::Decimal},
    {1004, 2, FieldFilter::Digits},
    {1008, 4, FieldFilter::Decimal},
}};

inline constexpr int kUnitsList = 1104;
inline constexpr int kReadoutBox = 1011;
inline constexpr int kVersionLabel = 1058;
inline constexpr int kFirstFullFirmware = 16;

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kKnownColour{212, 230, 212};
inline constexpr Rgb kUnknownColour{220, 220, 230};
inline constexpr Rgb kErrorColour{190, 190, 190};
inline constexpr Rgb kReadoutColour{145, 190, 160};

}  // namespace mainwnd
