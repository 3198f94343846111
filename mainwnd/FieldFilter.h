// Input filters of the main window's value fields. Each field checks its
// whole text on every change: a character the field does not allow cuts the
// text from that character to the end; a range rule drops the last
// character. The cut itself is the framework's ClearFrom, whose change
// notification runs the filter again.
#pragma once

#include <QString>

namespace mainwnd {

enum class FieldFilter {
    Address,        // digits; the value must be 1..255 (empty stays empty)
    DisplayTime,    // digits; the value must not exceed 255
    Digits,         // digits only
    Decimal,        // digits and at most one point
    SignedDecimal,  // digits, at most one point, a minus sign only first
    Any,            // anything one line of Windows-1251 text can hold
};

// Where the filter cuts the text: the index from which everything goes, or
// -1 when the text keeps every character.
int FilterCutPosition(FieldFilter filter, const QString& text);

// The text after the filter and the cuts it causes, for code that has no
// control at hand.
QString ApplyFilter(FieldFilter filter, const QString& text);

}  // namespace mainwnd
