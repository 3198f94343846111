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

// Where a fractional field turns a typed or pasted comma into a point (the
// decimal comma of a Russian desktop): the index of the first comma, or -1
// when there is none or the field is not fractional. The point then meets
// the one-separator rule like a typed one.
int CommaPosition(FieldFilter filter, const QString& text);

// Where the filter cuts the text: the index from which everything goes, or
// -1 when the text keeps every character.
int FilterCutPosition(FieldFilter filter, const QString& text);

// The text after the comma rule, the filter and the cuts they cause, for code that has no
// control at hand.
QString ApplyFilter(FieldFilter filter, const QString& text);

}  // namespace mainwnd
