// The rules of the editors' text boxes. Each rule gives the position from
// which the box's text must go, or -1 when the text passes. A box's rules are
// checked in order whenever its text changes; the first that fails cuts the
// box from its position (CEdit::ClearFrom), which changes the text again and
// runs the check anew, so only a text that passes them all reaches the record.
#pragma once

#include <QString>

#include <array>
#include <span>
#include <string>

namespace fw {
class CDialog;
}

namespace nodebase {

using TextRule = int (*)(const QString& text);

// 50 characters or more: everything from the 50th on (49 stay).
int RuleLength(const QString& text);
// A character Windows-1251 cannot hold.
int RuleCp1251(const QString& text);
// Dial string: digits, '+', ',', 'W', 'w'.
int RulePhoneChars(const QString& text);
// Digits only.
int RuleDigits(const QString& text);
// A decimal value above 255 loses its last character.
int RuleAtMost255(const QString& text);

// The rule sets of the boxes.
inline constexpr std::array<TextRule, 2> kFreeTextRules{RuleCp1251, RuleLength};
inline constexpr std::array<TextRule, 2> kPhoneRules{RuleLength, RulePhoneChars};
inline constexpr std::array<TextRule, 3> kNetNumberRules{RuleDigits, RuleAtMost255, RuleLength};
inline constexpr std::array<TextRule, 2> kPortRules{RuleDigits, RuleLength};

// Checks box `id` of `dlg` against `rules`. When a rule fails the box is cut
// and false returned (the cut's own change notification has then stored the
// shorter text). When all pass, `cp1251` receives the text as Windows-1251
// bytes and true is returned.
bool FilterTextBox(fw::CDialog& dlg, int id, std::span<const TextRule> rules, std::string& cp1251);

}  // namespace nodebase
