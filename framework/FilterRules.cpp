/*
 * Finds the first character a rule rejects, so the caller can cut the text there. FirstOffending
 * scans once from left to right for the digit, decimal and line-break rules, each given as a
 * lambda; the Windows-1251 rule runs its own loop to join surrogate pairs.
 */
#include "framework/FilterRules.h"

#include "base/Cp1251.h"

namespace fw {

int FirstOffending(const QString& text, const std::function<bool(const QString&, int)>& allowed) {
    for (int i = 0; i < static_cast<int>(text.size()); ++i)
        if (!allowed(text, i)) return i;
    return -1;
}

namespace {
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

int FirstNonDigit(const QString& text) {
    return FirstOffending(text, [](const QString& t, int i) { return IsDigit(t[i]); });
}

int FirstBadDecimal(const QString& text, bool allowMinus) {
    bool point = false;
    return FirstOffending(text, [&](const QString& t, int i) {
        const QChar c = t[i];
        if (IsDigit(c)) return true;
        // The assignment records the point and returns true at once, so "1.2.3" passes its first
        // point and stops at index 3.
        if (c == QLatin1Char('.') && !point) return point = true;
        return allowMinus && i == 0 && c == QLatin1Char('-');
    });
}

int FirstNonCp1251(const QString& text) {
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        char32_t cp = text[i].unicode();
        // A pair is tested as one code point and reported at its high half, so a cut there leaves
        // no stray surrogate.
        if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
        if (!IsCp1251Char(cp)) return i;
    }
    return -1;
}

int FirstLineBreak(const QString& text) {
    return FirstOffending(text, [](const QString& t, int i) {
        return t[i] != QLatin1Char('\r') && t[i] != QLatin1Char('\n');
    });
}

int CharIndexOfUtf8Offset(std::string_view utf8, size_t byteOffset) {
    if (byteOffset > utf8.size()) byteOffset = utf8.size();
    return static_cast<int>(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(byteOffset)).size());
}

}  // namespace fw
