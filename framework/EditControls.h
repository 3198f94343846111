// Edit fields and rich-edit fields.
//
// Positions are character indexes into the text as GetWindowText hands it
// out (so a "\r\n" line break of a multi-line field counts as two).
//
// Change notifications (Notify::Change) follow the text: every change, by
// the user or by the program (SetWindowText even with the same text,
// ReplaceSel, ClearFrom), is announced at once and synchronously, so a
// handler that cuts the text runs again for its own cut, as the input
// filters expect. A rich edit announces changes and keys only after
// SetEventMask has asked for them (ENM_CHANGE, ENM_KEYEVENTS), as on Windows.
//
// Enter: a single-line field leaves it to the dialog (default button); a
// multi-line field that is not read-only inserts a line break itself; the
// EnterKey notification is sent first in both cases.
#pragma once

#include "framework/Control.h"

#include <QColor>
#include <QString>
#include <Qt>

#include <optional>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QEvent;

namespace fw {

class CEdit : public CControl {
public:
    // Exactly one of the three widgets is given.
    CEdit(CDialog& owner, const ControlTemplate& tmpl, QLineEdit* line);
    CEdit(CDialog& owner, const ControlTemplate& tmpl, QPlainTextEdit* plain);
    CEdit(CDialog& owner, const ControlTemplate& tmpl, QTextEdit* rich);

    // Selection from start to end (end -1: to the end of the text; start -1:
    // no selection, the caret at the end).
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    // Replaces the selection (or inserts at the caret).
    void ReplaceSel(const QString& text);
    void ReplaceSel(const std::string& utf8);
    void ReplaceSel(const char* utf8) { ReplaceSel(std::string(utf8 ? utf8 : "")); }
    // Deletes the selection.
    void Clear();
    // The input-filter primitive: select from pos to the end, scroll it into
    // view and clear it. The change notification (and so the filter) runs
    // again at once. Nothing happens when pos is at or beyond the end.
    void ClearFrom(int pos);

    void SetLimitText(int maxChars);  // 0: no limit (the default)
    int GetLimitText() const;
    void SetReadOnly(bool readOnly = true);
    bool IsReadOnly() const;
    bool IsMultiLine() const;
    bool IsPassword() const;

protected:
    void DoSetText(const QString& text) override;
    QString DoGetText() const override;
    // Whether a notification of this kind is sent (the rich edit's mask).
    virtual bool Announces(fw::Notify what) const;

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QTextEdit* m_rich = nullptr;
    bool m_programChange = false;  // the program sets the text: announced once

private:
    void Connect();
    void OnWidgetTextChanged();
    bool OnKey(QEvent* event);
    QString RawText() const;  // the text in the widget's own form ('\n')
    int m_limit = 0;
    QString m_lastText;
};

// Rich-edit event mask bits (Windows values).
constexpr unsigned ENM_CHANGE = 0x00000001;
constexpr unsigned ENM_KEYEVENTS = 0x00010000;

// A character format: only the members that are set change.
struct CharFormat {
    std::optional<std::string> face;  // Windows face name, mapped by MapFont
    std::optional<int> twips;         // size in 1/20 point
    std::optional<bool> bold;
    // Width of the glyphs in percent of the face's own (100 normal, less is
    // condensed): the same height, narrower characters.
    std::optional<int> stretch;
};

class CRichEdit : public CEdit {
public:
    CRichEdit(CDialog& owner, const ControlTemplate& tmpl, QTextEdit* rich);

    void SetEventMask(unsigned mask);
    unsigned GetEventMask() const;

    void SetBackgroundColor(const QColor& color);
    QColor GetBackgroundColor() const;
    // The colour of text without a colour of its own.
    void SetTextColor(const QColor& color);
    QColor GetTextColor() const;

    // The format of text to come and of text set later (the default format).
    void SetDefaultCharFormat(const CharFormat& format);
    // The format of the current selection (all text when nothing is selected).
    void SetSelectionCharFormat(const CharFormat& format);
    QFont GetDefaultFont() const;

    // Left, centre or right alignment of all paragraphs.
    void SetParagraphAlignment(Qt::Alignment alignment);
    Qt::Alignment GetParagraphAlignment() const;

protected:
    bool Announces(fw::Notify what) const override;

private:
    unsigned m_eventMask = 0;
    QColor m_background;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

}  // namespace fw
