/*
 * Decides which part of a typed text a value field may keep. Character rules are tested first and
 * the numeric range only on a text that passed them. ApplyFilter turns commas into points, then
 * repeats the test after each cut until nothing more goes.
 */
#include "mainwnd/FieldFilter.h"

#include "framework/FilterRules.h"

#include <algorithm>

namespace mainwnd {
namespace {

// A negative index means "nothing found", so a plain minimum would let -1 hide a real cut.
int EarliestCut(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// Value of a text of digits, saturated well above any limit here.
int DigitsValue(const QString& digits) {
    // The cap is tested after each digit, so a long run of digits never overflows the int.
    int value = 0;
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - '0');
        if (value > 100000) return 100000;
    }
    return value;
}

bool BreaksRange(FieldFilter filter, const QString& digits) {
    if (digits.isEmpty()) return false;
    const int value = DigitsValue(digits);
    if (filter == FieldFilter::Address) return value < 1 || value > 255;
    if (filter == FieldFilter::DisplayTime) return value > 255;
    return false;
}

}  // namespace

int CommaPosition(FieldFilter filter, const QString& text) {
    if (filter != FieldFilter::Decimal && filter != FieldFilter::SignedDecimal) return -1;
    return static_cast<int>(text.indexOf(QLatin1Char(',')));
}

int FilterCutPosition(FieldFilter filter, const QString& text) {
    int cut = -1;
    switch (filter) {
        case FieldFilter::Address:
        case FieldFilter::DisplayTime:
        case FieldFilter::Digits:
            cut = fw::FirstNonDigit(text);
            break;
        case FieldFilter::Decimal:
            cut = fw::FirstBadDecimal(text, false);
            break;
        case FieldFilter::SignedDecimal:
            cut = fw::FirstBadDecimal(text, true);
            break;
        case FieldFilter::Any:
            // The fields are one line high; a line break never belongs.
            cut = EarliestCut(fw::FirstLineBreak(text), fw::FirstNonCp1251(text));
            break;
    }
    if (cut >= 0) return cut;
    // Only the last digit goes: "256" in an address field becomes "25", and "0" becomes empty.
    // BreaksRange is false for an empty text, so the index is never negative.
    if (BreaksRange(filter, text)) return static_cast<int>(text.size()) - 1;
    return -1;
}

QString ApplyFilter(FieldFilter filter, const QString& text) {
    QString current = text;
    for (int comma = CommaPosition(filter, current); comma >= 0;
         comma = CommaPosition(filter, current))
        current[comma] = QLatin1Char('.');
    // Each pass shortens the text, so the loop ends. An address of "25600" takes two passes:
    // "2560", then "256", and a third leaves "25".
    for (int cut = FilterCutPosition(filter, current); cut >= 0 && cut < current.size();
         cut = FilterCutPosition(filter, current))
        current.truncate(cut);
    return current;
}

}  // namespace mainwnd
