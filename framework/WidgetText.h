// Text conversions shared by the control classes (internal to the framework).
#pragma once

#include <QString>

#include <string>

namespace fw {

inline QString ToQ(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string FromQ(const QString& text) { return text.toStdString(); }

// "\r\n" and lone "\r" → "\n", for widgets that break lines with '\n'.
QString ToLf(const QString& text);
// '\n' (and Qt's paragraph and line separators) → "\r\n".
QString ToCrLf(const QString& text);
// A position in the "\r\n" form → the position in the '\n' form.
int CrLfPosToLf(const QString& crlfText, int pos);
// A position in the '\n' form → the position in the "\r\n" form.
int LfPosToCrLf(const QString& lfText, int pos);

// Windows static-text mnemonics: a single '&' disappears (it would
// underline the next letter), "&&" shows one '&'.
QString StripMnemonic(const QString& text);

}  // namespace fw
