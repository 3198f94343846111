// Helpers shared by the input filters of the fields: find the first
// offending character of a text; the cut itself is CEdit::ClearFrom (or
// CDialog::ClearFrom), which re-runs the filter through the change
// notification it causes.
//
// Indexes are QString character indexes, the positions ClearFrom takes.
#pragma once

#include <QString>

#include <functional>
#include <string_view>

namespace fw {

// The index of the first character for which allowed(text, i) is false,
// or -1 when every character is allowed.
int FirstOffending(const QString& text, const std::function<bool(const QString&, int)>& allowed);

// Common rules (each returns the first offending index or -1):
int FirstNonDigit(const QString& text);  // outside '0'..'9'
// Digits, at most one point, and (when allowMinus) a minus sign only first.
int FirstBadDecimal(const QString& text, bool allowMinus);
int FirstNonCp1251(const QString& text);  // not in Windows-1251
int FirstLineBreak(const QString& text);  // '\r' or '\n'

// The QString index that a UTF-8 byte offset corresponds to (for filters
// written over UTF-8 text).
int CharIndexOfUtf8Offset(std::string_view utf8, size_t byteOffset);

}  // namespace fw
