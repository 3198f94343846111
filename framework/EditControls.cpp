#include "framework/EditControls.h"

#include "framework/Dialog.h"
#include "framework/DialogUnits.h"
#include "framework/DialogWindow.h"
#include "framework/UiThread.h"
#include "framework/WidgetText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace fw {
namespace {

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Qt marks line ends with its own separator characters. Each is replaced by exactly one '\n', so
// an index into this text is also a cursor position in the document.
QString RawDocumentText(const QTextDocument* doc) {
    QString text = doc->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace

// ---- CEdit ------------------------------------------------------------------

CEdit::CEdit(CDialog& owner, const ControlTemplate& tmpl, QLineEdit* line)
    : CControl(owner, tmpl, line), m_line(line) {
    Connect();
}

CEdit::CEdit(CDialog& owner, const ControlTemplate& tmpl, QPlainTextEdit* plain)
    : CControl(owner, tmpl, plain), m_plain(plain) {
    Connect();
}

CEdit::CEdit(CDialog& owner, const ControlTemplate& tmpl, QTextEdit* rich)
    : CControl(owner, tmpl, rich), m_rich(rich) {
    Connect();
}

void CEdit::Connect() {
    QWidget* w = Widget();
    if (m_line)
        QObject::connect(m_line, &QLineEdit::textChanged, w, [this] { OnWidgetTextChanged(); });
    if (m_plain)
        QObject::connect(m_plain, &QPlainTextEdit::textChanged, w,
                         [this] { OnWidgetTextChanged(); });
    if (m_rich)
        QObject::connect(m_rich, &QTextEdit::textChanged, w, [this] { OnWidgetTextChanged(); });
    // The watcher is a child of the widget and goes with it. As an event filter it sees Enter
    // before the widget does.
    w->installEventFilter(new CEventWatcher(w, [this](QObject*, QEvent* e) { return OnKey(e); }));
    // The starting text is the baseline, so a first change of format alone is not taken for an
    // edit.
    m_lastText = RawText();
}

QString CEdit::RawText() const {
    if (m_line) return m_line->text();
    if (m_plain) return RawDocumentText(m_plain->document());
    return RawDocumentText(m_rich->document());
}

void CEdit::OnWidgetTextChanged() {
    if (m_programChange) return;
    const QString now = RawText();
    if (now == m_lastText) return;  // a change of format only
    m_lastText = now;
    if (Announces(Notify::Change)) Notify(Notify::Change);
}

bool CEdit::OnKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsEnter(key->key())) return false;
    if (Announces(Notify::EnterKey)) Notify(Notify::EnterKey);
    if (!Owner().IsWindow()) return true;  // the notification ended the dialog
    // A multi-line rich edit and a multi-line edit that wants Enter insert
    // the line break; any other field leaves Enter to the dialog.
    const bool keeps = !IsReadOnly() && ((m_rich && (Style() & kStyleMultiLine)) ||
                                         (m_plain && (Style() & kStyleWantReturn)));
    if (keeps) return false;
    if (m_line) return false;  // the line edit passes it on to the dialog itself
    Owner().SendDialogKey(Qt::Key_Return);
    return true;
}

// A plain edit announces everything; CRichEdit overrides this with its event mask.
bool CEdit::Announces(fw::Notify) const { return true; }

// Holds back the widget's own change signals and then announces one Change itself, even when the
// new text equals the old. m_lastText is updated first, so a handler's later edits are compared
// with the new text.
void CEdit::DoSetText(const QString& text) {
    m_programChange = true;
    if (m_line) {
        m_line->setText(text);
    } else if (m_plain) {
        m_plain->setPlainText(ToLf(text));
    } else {
        m_rich->setPlainText(ToLf(text));
    }
    m_programChange = false;
    m_lastText = RawText();
    if (Announces(Notify::Change)) Notify(Notify::Change);
}

QString CEdit::DoGetText() const {
    if (m_line) return m_line->text();
    return ToCrLf(RawText());
}

void CEdit::SetSel(int start, int end) {
    // The lambda is mutable because it clamps its own copies of start and end.
    PostToUi(this, [this, start, end]() mutable {
        const QString text = DoGetText();
        const int length = static_cast<int>(text.size());
        // With 10 characters, (0, -1) selects everything, (4, 50) becomes 4 to 10, and a negative
        // start puts the caret at 10 with nothing selected.
        if (start < 0) {
            start = end = length;
        } else if (end < 0 || end > length) {
            end = length;
        }
        start = std::min(start, length);
        if (m_line) {
            m_line->setSelection(start, end - start);
            return;
        }
        QTextCursor cursor = m_plain ? m_plain->textCursor() : m_rich->textCursor();
        // The first call moves the anchor as well; the second moves only the position, which makes
        // the selection. In "ab", line break, "cd", the 'c' is at 4 for the caller, counting CR
        // LF, but at 3 in the document.
        cursor.setPosition(CrLfPosToLf(text, start));
        cursor.setPosition(CrLfPosToLf(text, end), QTextCursor::KeepAnchor);
        // textCursor() returned a copy, so the widget changes only when it is set back.
        if (m_plain)
            m_plain->setTextCursor(cursor);
        else
            m_rich->setTextCursor(cursor);
    });
}

void CEdit::GetSel(int& start, int& end) const {
    SendToUi([&] {
        if (m_line) {
            // Without a selection QLineEdit reports a start of -1, so the caret position stands in
            // for both ends.
            if (m_line->hasSelectedText()) {
                start = m_line->selectionStart();
                end = m_line->selectionEnd();
            } else {
                start = end = m_line->cursorPosition();
            }
            return;
        }
        const QTextCursor cursor = m_plain ? m_plain->textCursor() : m_rich->textCursor();
        const QString raw = RawText();
        start = LfPosToCrLf(raw, cursor.selectionStart());
        end = LfPosToCrLf(raw, cursor.selectionEnd());
    });
}

// Inserts at the caret when nothing is selected. m_programChange is not set here, so the edit is
// announced like typing.
void CEdit::ReplaceSel(const QString& text) {
    SendToUi([&] {
        if (m_line) {
            m_line->insert(text);
            return;
        }
        QTextCursor cursor = m_plain ? m_plain->textCursor() : m_rich->textCursor();
        cursor.insertText(ToLf(text));
        if (m_plain)
            m_plain->setTextCursor(cursor);
        else
            m_rich->setTextCursor(cursor);
    });
}

void CEdit::ReplaceSel(const std::string& utf8) { ReplaceSel(ToQ(utf8)); }

// Deletes the selection only, not the whole text.
void CEdit::Clear() { ReplaceSel(QString()); }

void CEdit::ClearFrom(int pos) {
    SendToUi([&] {
        // Positions count CR LF as two characters, as in SetSel. In "abcdef", ClearFrom(2) leaves
        // "ab"; a position at or past the end does nothing.
        if (pos < 0 || pos >= static_cast<int>(DoGetText().size())) return;
        // ReplaceSel deletes whatever is selected, so this selection must be in place before it
        // runs.
        SetSel(pos, -1);
        if (m_plain) m_plain->ensureCursorVisible();
        if (m_rich) m_rich->ensureCursorVisible();
        ReplaceSel(QString());
    });
}

void CEdit::SetLimitText(int maxChars) {
    SendToUi([&] {
        m_limit = std::max(0, maxChars);
        // Zero or less means no limit of the caller's own: the line edit gets 32767, while
        // GetLimitText still returns 0.
        if (m_line) m_line->setMaxLength(m_limit > 0 ? m_limit : 32767);
    });
}

int CEdit::GetLimitText() const {
    return CallOnUi([&] { return m_limit; });
}

void CEdit::SetReadOnly(bool readOnly) {
    PostToUi(this, [this, readOnly] {
        if (m_line) m_line->setReadOnly(readOnly);
        if (m_plain) m_plain->setReadOnly(readOnly);
        if (m_rich) m_rich->setReadOnly(readOnly);
    });
}

bool CEdit::IsReadOnly() const {
    return CallOnUi([&] {
        if (m_line) return m_line->isReadOnly();
        if (m_plain) return m_plain->isReadOnly();
        return m_rich->isReadOnly();
    });
}

bool CEdit::IsMultiLine() const { return !m_line && (Style() & kStyleMultiLine); }

bool CEdit::IsPassword() const {
    return CallOnUi([&] { return m_line && m_line->echoMode() == QLineEdit::Password; });
}

// ---- CRichEdit ----------------------------------------------------------------

CRichEdit::CRichEdit(CDialog& owner, const ControlTemplate& tmpl, QTextEdit* rich)
    : CEdit(owner, tmpl, rich) {
    // Takes the palette's colour, so GetBackgroundColor has an answer before any colour is set.
    m_background = rich->palette().color(QPalette::Base);
}

// A masked Change also silences DoSetText. A masked EnterKey stops only the notification; OnKey
// still decides where Enter goes.
bool CRichEdit::Announces(fw::Notify what) const {
    switch (what) {
        case Notify::Change:
            return (m_eventMask & ENM_CHANGE) != 0;
        case Notify::EnterKey:
            return (m_eventMask & ENM_KEYEVENTS) != 0;
        default:
            return true;
    }
}

void CRichEdit::SetEventMask(unsigned mask) {
    SendToUi([&] { m_eventMask = mask; });
}

unsigned CRichEdit::GetEventMask() const {
    return CallOnUi([&] { return m_eventMask; });
}

void CRichEdit::SetBackgroundColor(const QColor& color) {
    PostToUi(this, [this, color] {
        // The same colour again would only repaint the field.
        if (m_background == color && m_rich->palette().color(QPalette::Base) == color) return;
        m_background = color;
        QPalette palette = m_rich->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, color);
        m_rich->setPalette(palette);
        m_rich->viewport()->setAutoFillBackground(true);
        m_rich->viewport()->update();
    });
}

QColor CRichEdit::GetBackgroundColor() const {
    return CallOnUi([&] { return m_background; });
}

void CRichEdit::SetTextColor(const QColor& color) {
    PostToUi(this, [this, color] {
        QPalette palette = m_rich->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Text, color);
        m_rich->setPalette(palette);
        m_rich->viewport()->update();
    });
}

QColor CRichEdit::GetTextColor() const {
    return CallOnUi([&] { return m_rich->palette().color(QPalette::Active, QPalette::Text); });
}

namespace {

// Changes only the fields present in the format; the 8 points merely fill MapFont's argument and
// are not applied. 280 twips are 14 points, or 19 pixels, but 15 when the face "Courier" comes in
// the same format. Given later without a face, the size is 19, since the font then carries its
// mapped family name.
QFont Merge(QFont font, const CharFormat& format) {
    if (format.face || format.twips) {
        const QFont mapped = MapFont(format.face.value_or(font.family().toStdString()),
                                     format.twips ? TwipsToPoints(*format.twips) : 8);
        if (format.face) font.setFamily(mapped.family());
        if (format.twips) font.setPixelSize(mapped.pixelSize());
    }
    if (format.bold) font.setBold(*format.bold);
    if (format.stretch) font.setStretch(*format.stretch);
    return font;
}

}  // namespace

void CRichEdit::SetDefaultCharFormat(const CharFormat& format) {
    PostToUi(this, [this, format] {
        // Starts from the present default font, so fields left out keep their earlier values.
        const QFont font = Merge(m_rich->document()->defaultFont(), format);
        m_rich->document()->setDefaultFont(font);
        m_rich->setFont(font);
    });
}

void CRichEdit::SetSelectionCharFormat(const CharFormat& format) {
    PostToUi(this, [this, format] {
        QTextCursor cursor = m_rich->textCursor();
        // The cursor is a copy, so formatting the whole document does not show as a selection.
        if (!cursor.hasSelection()) cursor.select(QTextCursor::Document);
        QTextCharFormat chars;
        // Builds on the default font, not on the characters' present one: bold from an earlier
        // call is lost unless this format or the default sets it.
        chars.setFont(Merge(m_rich->document()->defaultFont(), format));
        // The old value is restored rather than false, so a call made during another program
        // change does not end that one's silence.
        const bool was = m_programChange;
        m_programChange = true;
        cursor.mergeCharFormat(chars);
        m_programChange = was;
        // Text typed next takes the same font.
        QTextCharFormat current = m_rich->currentCharFormat();
        current.setFont(chars.font());
        m_rich->setCurrentCharFormat(current);
    });
}

QFont CRichEdit::GetDefaultFont() const {
    return CallOnUi([&] { return m_rich->document()->defaultFont(); });
}

void CRichEdit::SetParagraphAlignment(Qt::Alignment alignment) {
    PostToUi(this, [this, alignment] {
        m_alignment = alignment & Qt::AlignHorizontal_Mask;
        QTextOption option = m_rich->document()->defaultTextOption();
        // The default option covers blocks without an alignment of their own; the loop below sets
        // it on each existing block, where an older explicit alignment would otherwise win.
        option.setAlignment(m_alignment);
        m_rich->document()->setDefaultTextOption(option);
        for (QTextBlock b = m_rich->document()->begin(); b.isValid(); b = b.next()) {
            QTextCursor c(b);
            QTextBlockFormat f = b.blockFormat();
            f.setAlignment(m_alignment);
            const bool was = m_programChange;
            m_programChange = true;
            c.setBlockFormat(f);
            m_programChange = was;
        }
    });
}

Qt::Alignment CRichEdit::GetParagraphAlignment() const {
    return CallOnUi([&] { return m_alignment; });
}

}  // namespace fw
