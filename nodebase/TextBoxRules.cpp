#include "nodebase/TextBoxRules.h"

#include "base/Cp1251.h"
#include "framework/Dialog.h"
#include "framework/EditControls.h"
#include "framework/FilterRules.h"
#include "nodebase/RecordText.h"

#include <algorithm>

namespace nodebase {
namespace {

// Takes out every character for which keep(text, i) is false.
template <class Keep>
bool KeepOnly(QString& text, Keep keep) {
    QString kept;
    kept.reserve(text.size());
    for (int i = 0; i < text.size(); ++i)
        if (keep(text, i)) kept += text[i];
    if (kept.size() == text.size()) return false;
    text = kept;
    return true;
}

bool AtMost(QString& text, long long limit) {
    bool changed = false;
    for (;;) {
        long long value = 0;
        bool above = false;
        for (const QChar c : text) {
            value = value * 10 + (c.unicode() - u'0');
            if (value > limit) {
                above = true;
                break;
            }
        }
        if (!above) return changed;
        text.chop(1);
        changed = true;
    }
}

}  // namespace

bool RuleLength(QString& text) {
    const int keep = static_cast<int>(kMaxTextLength);
    if (text.size() <= keep) return false;
    text.truncate(keep);
    return true;
}

bool RuleCp1251(QString& text) {
    return KeepOnly(text, [](const QString& t, int i) {
        return fw::FirstNonCp1251(t.mid(i, t[i].isHighSurrogate() ? 2 : 1)) < 0 &&
               !t[i].isLowSurrogate();
    });
}

bool RulePhoneChars(QString& text) {
    return KeepOnly(text, [](const QString& t, int i) {
        const QChar c = t[i];
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u',' || c == u'W' || c == u'w';
    });
}

bool RuleDigits(QString& text) {
    return KeepOnly(text, [](const QString& t, int i) { return t[i] >= u'0' && t[i] <= u'9'; });
}

bool RuleAtMost255(QString& text) { return AtMost(text, 255); }
bool RuleAtMost65535(QString& text) { return AtMost(text, 65535); }

QString PassingText(QString text, std::span<const TextRule> rules,
                    std::vector<const char*>* hints) {
    for (std::size_t at = 0; at < rules.size();) {
        if (!rules[at].apply(text)) {
            ++at;
            continue;
        }
        if (hints && std::find(hints->begin(), hints->end(), rules[at].hint) == hints->end())
            hints->push_back(rules[at].hint);
        at = 0;  // a changed text is checked anew
    }
    return text;
}

bool FilterTextBox(fw::CDialog& dlg, int id, int hintId, std::span<const TextRule> rules,
                   std::string& cp1251) {
    const QString text = dlg.GetDlgItemTextQ(id);
    std::vector<const char*> hints;
    const QString passing = PassingText(text, rules, &hints);
    if (passing == text) {
        dlg.SetDlgItemText(hintId, "");
        // Every character is in the code page by now (the boxes' rules see to it).
        cp1251 = fw::EncodeCp1251(text.toStdString()).value_or(std::string());
        return true;
    }
    // One edit over the part that differs, so the caret stays where the
    // user typed or pasted.
    int head = 0;
    while (head < passing.size() && passing[head] == text[head]) ++head;
    int tail = 0;
    while (tail < passing.size() - head &&
           passing[passing.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    if (fw::CEdit* edit = dlg.GetEdit(id)) {
        edit->SetSel(head, static_cast<int>(text.size()) - tail);
        edit->ReplaceSel(passing.mid(head, passing.size() - head - tail));
    }
    std::string said;
    for (const char* hint : hints) said += (said.empty() ? "" : "; ") + std::string(hint);
    dlg.SetDlgItemText(hintId, said);
    return false;
}

}  // namespace nodebase
