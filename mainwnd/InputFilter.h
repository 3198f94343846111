// Input filters of the main window's value fields. Each field checks its
// whole text on every change: a character the field does not allow cuts the
// text from that character to the end; a range rule drops the last character.
// The text is UTF-8, as the controls hand it out.
#pragma once

#include <string>
#include <string_view>

namespace mainwnd {

enum class FieldFilter {
    Address,        // digits; the value must be 1..255 (empty stays empty)
    DisplayTime,    // digits; the value must not exceed 255
    Digits,         // digits only
    Decimal,        // digits and at most one point
    SignedDecimal,  // digits, at most one point, a minus sign only first
    Any,            // anything one line of Windows-1251 text can hold
};

// One pass of the filter, as one change notification applies it: the text
// that remains, or the text unchanged when no rule is broken.
std::string FilterOnce(FieldFilter filter, std::string_view text);

// The filter applied again after each cut until the text no longer changes,
// as the change notification that a cut causes re-runs it.
std::string ApplyFilter(FieldFilter filter, std::string_view text);

}  // namespace mainwnd
