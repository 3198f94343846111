/*
 * Converts whole strings between the '\n' and "\r\n" forms, maps positions from one form to the
 * other, and removes '&' marks. Nothing is kept between calls: the position functions count breaks
 * in the text passed in, so it must be the text the position belongs to.
 */
#include "framework/WidgetText.h"

namespace fw {

QString ToLf(const QString& text) {
    QString out = text;
    // Pairs go first; otherwise "a\r\nb" would become "a\n\nb", with two breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString ToCrLf(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            out += QLatin1String("\r\n");
        else
            out += c;
    }
    return out;
}

int CrLfPosToLf(const QString& crlfText, int pos) {
    int result = 0;
    for (int i = 0; i < pos && i < crlfText.size(); ++i) {
        if (crlfText[i] == QLatin1Char('\r') && i + 1 < crlfText.size() &&
            crlfText[i + 1] == QLatin1Char('\n'))
            continue;  // the pair counts once, at its '\n'
        ++result;
    }
    // A position past the end keeps its excess: in "a\r\nb" (size 4), 6 becomes 3 + 2 = 5.
    if (pos > crlfText.size()) result += pos - static_cast<int>(crlfText.size());
    return result;
}

int LfPosToCrLf(const QString& lfText, int pos) {
    int result = pos;
    // In "a\nb", position 2 becomes 3.
    for (int i = 0; i < pos && i < lfText.size(); ++i)
        if (lfText[i] == QLatin1Char('\n')) ++result;
    return result;
}

QString StripMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace fw
