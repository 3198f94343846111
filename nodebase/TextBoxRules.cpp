/*
 * Checks the text boxes of the editors while the user types. FilterTextBox runs a box's rules in
 * order and either cuts the box at the first failure or hands back the encoded text.
 */
#include "nodebase/TextBoxRules.h"

#include "base/Cp1251.h"
#include "framework/Dialog.h"
#include "framework/FilterRules.h"
#include "nodebase/RecordText.h"

namespace nodebase {

// A text of 52 characters gives 49, the first position to drop; one of 49 passes.
int RuleLength(const QString& text) {
    const int keep = static_cast<int>(kMaxTextLength);
    return text.size() > keep ? keep : -1;
}

int RuleCp1251(const QString& text) { return fw::FirstNonCp1251(text); }

int RulePhoneChars(const QString& text) {
    return fw::FirstOffending(text, [](const QString& t, int i) {
        const QChar c = t[i];
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u',' || c == u'W' || c == u'w';
    });
}

int RuleDigits(const QString& text) { return fw::FirstNonDigit(text); }

// Needs digits only, so RuleDigits must run before it. "256" reaches 256 and returns 2, leaving
// "25". Returning as soon as 255 is passed also keeps a long number from overflowing.
int RuleAtMost255(const QString& text) {
    int value = 0;
    for (QChar c : text) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > 255) return static_cast<int>(text.size()) - 1;
    }
    return -1;
}

bool FilterTextBox(fw::CDialog& dlg, int id, std::span<const TextRule> rules, std::string& cp1251) {
    const QString text = dlg.GetDlgItemTextQ(id);
    for (TextRule rule : rules) {
        const int cut = rule(text);
        if (cut >= 0) {
            // The text read above is out of date after the cut, so the remaining rules are skipped
            // and cp1251 is left alone.
            dlg.ClearFrom(id, cut);
            return false;
        }
    }
    // Every character is in the code page by now (the boxes' rules see to it).
    cp1251 = fw::EncodeCp1251(text.toStdString()).value_or(std::string());
    return true;
}

}  // namespace nodebase
