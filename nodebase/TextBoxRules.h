// The rules of the editors' text boxes. A box's rules are checked in order
// whenever its text changes; a rule that fails takes out only what the box
// cannot hold (the characters it does not allow, the characters beyond its
// length, the last digit of a number beyond its range) and the check starts
// anew, so only a text that passes them all reaches the record. The box's
// text is then put right in one edit, and the dialog's hint line says what
// was taken out and why; the next edit that passes as typed empties it.
#pragma once

#include <QString>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace fw {
class CDialog;
}

namespace nodebase {

struct TextRule {
    bool (*apply)(QString& text);  // makes the text pass this rule; true when it changed it
    const char* hint;              // what the hint line then says
};

// 50 characters or more: everything from the 50th on (49 stay).
bool RuleLength(QString& text);
// Characters Windows-1251 cannot hold go.
bool RuleCp1251(QString& text);
// Dial string: only digits, '+', ',', 'W', 'w' stay.
bool RulePhoneChars(QString& text);
// Only digits stay.
bool RuleDigits(QString& text);
// A decimal value above 255 (65535) loses its last digit until it is not.
bool RuleAtMost255(QString& text);
bool RuleAtMost65535(QString& text);

inline constexpr const char* kHintLength = "Не более 49 символов";
inline constexpr const char* kHintCp1251 = "Убраны знаки вне кодировки Windows-1251";
inline constexpr const char* kHintPhone = "Убрано всё, кроме цифр, «+», «,» и «W»";
inline constexpr const char* kHintDigits = "Убрано всё, кроме цифр";
inline constexpr const char* kHintNetNumber = "Сетевой номер: от 0 до 255";
inline constexpr const char* kHintPort = "IP порт: от 1 до 65535";

// The rule sets of the boxes.
inline constexpr std::array<TextRule, 2> kFreeTextRules{
    {{RuleCp1251, kHintCp1251}, {RuleLength, kHintLength}}};
inline constexpr std::array<TextRule, 2> kPhoneRules{
    {{RuleLength, kHintLength}, {RulePhoneChars, kHintPhone}}};
inline constexpr std::array<TextRule, 3> kNetNumberRules{
    {{RuleDigits, kHintDigits}, {RuleAtMost255, kHintNetNumber}, {RuleLength, kHintLength}}};
inline constexpr std::array<TextRule, 3> kPortRules{
    {{RuleDigits, kHintDigits}, {RuleAtMost65535, kHintPort}, {RuleLength, kHintLength}}};

// The text that passes every rule, and the hints of the rules that changed
// it, in the order they first did.
QString PassingText(QString text, std::span<const TextRule> rules,
                    std::vector<const char*>* hints = nullptr);

// Checks box `id` of `dlg` against `rules`. When the text fails, the box
// gets the passing text (its change notification, which runs this again,
// stores it), the hint line `hintId` says why, and false is returned. When
// all pass, `cp1251` receives the text as Windows-1251 bytes, the hint line
// is emptied and true is returned.
bool FilterTextBox(fw::CDialog& dlg, int id, int hintId, std::span<const TextRule> rules,
                   std::string& cp1251);

}  // namespace nodebase
