/*
 * Carries out the controls' operations on the Qt widgets, whichever thread asks. Setters hand
 * PostToUi a closure with copies of their arguments, while getters use CallOnUi, which returns the
 * answer and so can refer to the caller's variables. The text functions end in DoSetText and
 * DoGetText, which CStatic overrides to keep the original text beside the shown one. In the other
 * direction, a click on a widget runs Notify, which passes the control's ID to the owner's
 * Dispatch. Pictures set by number record that number, and pictures set directly clear it.
 */
#include "framework/Control.h"

#include "framework/Dialog.h"
#include "framework/DialogWindow.h"
#include "framework/Resources.h"
#include "framework/UiThread.h"
#include "framework/WidgetText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVariant>

namespace fw {

// ---- CControl ---------------------------------------------------------------

CControl::CControl(CDialog& owner, const ControlTemplate& tmpl, QWidget* widget)
    : m_owner(owner), m_id(tmpl.id), m_kind(tmpl.kind), m_style(tmpl.style), m_widget(widget) {}

// Posted closures hold a bare this pointer, so those still waiting must go before the object does.
CControl::~CControl() { DropQueuedCalls(this); }

// The text is captured by value because the closure may outlive this call. With kTextSlot a fast
// series of texts leaves only the newest one waiting.
void CControl::SetWindowText(const QString& text) {
    PostToUi(
        this, [this, text] { DoSetText(text); }, kTextSlot);
}

void CControl::SetWindowText(const std::string& utf8) { SetWindowText(ToQ(utf8)); }

QString CControl::GetWindowTextQ() const {
    return CallOnUi([&] { return DoGetText(); });
}

std::string CControl::GetWindowText() const { return FromQ(GetWindowTextQ()); }

void CControl::EnableWindow(bool enable) {
    PostToUi(this, [this, enable] { m_widget->setEnabled(enable); });
}

bool CControl::IsWindowEnabled() const {
    return CallOnUi([&] { return m_widget->isEnabled(); });
}

void CControl::ShowWindow(bool show) {
    PostToUi(this, [this, show] { m_widget->setVisible(show); });
}

bool CControl::IsWindowVisible() const {
    // isVisible would be false for as long as the dialog itself is not shown; isHidden looks at
    // the widget's own flag.
    return CallOnUi([&] { return !m_widget->isHidden(); });
}

void CControl::SetFocus() {
    PostToUi(this, [this] { m_widget->setFocus(Qt::OtherFocusReason); });
}

bool CControl::HasFocus() const {
    return CallOnUi([&] {
        // The window's focus widget is remembered while the window is inactive, so the answer does
        // not depend on which window is in front. The ancestor test covers controls made of
        // several child widgets.
        QWidget* focus = m_widget->window()->focusWidget();
        return focus && (focus == m_widget || m_widget->isAncestorOf(focus));
    });
}

QRect CControl::GetWindowRect() const {
    return CallOnUi([&] { return m_widget->geometry(); });
}

void CControl::MoveWindow(const QRect& rect) {
    PostToUi(this, [this, rect] { m_widget->setGeometry(rect); });
}

void CControl::SetFont(const QFont& font) {
    PostToUi(this, [this, font] { m_widget->setFont(font); });
}

QFont CControl::GetFont() const {
    return CallOnUi([&] { return m_widget->font(); });
}

void CControl::Invalidate() {
    PostToUi(this, [this] { m_widget->update(); });
}

void CControl::DoSetText(const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget)) {
        button->setText(ToLf(text));
    } else if (auto* group = qobject_cast<QGroupBox*>(m_widget)) {
        group->setTitle(text);
    } else {
        // Other widgets only store the text in their window title, which a child widget does not
        // display; DoGetText reads it from there.
        m_widget->setWindowTitle(text);
    }
}

QString CControl::DoGetText() const {
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget)) return ToCrLf(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(m_widget)) return group->title();
    return m_widget->windowTitle();
}

void CControl::Notify(fw::Notify what) { m_owner.Dispatch(what, m_id); }

}  // namespace fw

// ---- CStatic ----------------------------------------------------------------

namespace {
// The icon is kept on the widget itself, so the resize watcher can redraw it from the original
// without touching the CStatic.
const char* const kIconProperty = "fwIcon";

void DrawIcon(QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    const QVariant icon = widget->property(kIconProperty);
    if (!label || !icon.isValid()) return;
    // A widget without an area yet gets a 32 x 32 picture.
    const QSize size = widget->size().isEmpty() ? QSize(32, 32) : widget->size();
    label->setPixmap(icon.value<QIcon>().pixmap(size));
}

// Our sans face runs a little wider than the Windows dialog font; a label
// line that would not fit takes the narrow cut of the face rather than lose
// its last word to the wrap.
void FitLabelLine(QLabel* label, const QString& shown) {
    static const bool haveNarrow =
        QFontDatabase::families().contains(QStringLiteral("Liberation Sans Narrow"));
    QWidget* parent = label->parentWidget();
    if (!haveNarrow || !parent) return;
    // Measuring with the parent's font, not the label's, keeps the result independent of an
    // earlier narrowing; otherwise a narrowed text would seem to fit and the face would flip back
    // at the next call.
    const QFont base = parent->font();
    const bool narrowed = label->property("fwNarrow").toBool();
    const QFontMetrics fm(base);
    // A label lower than two text lines counts as one line. With a line height of 16, a height of
    // 20 is checked for width, while one of 32 has room to wrap and is left alone.
    const bool oneLine = !shown.contains(QLatin1Char('\n')) && label->height() < 2 * fm.height();
    const bool tooWide = oneLine && fm.horizontalAdvance(shown) > label->contentsRect().width();
    if (tooWide && !narrowed) {
        QFont narrow = base;
        narrow.setFamily(QStringLiteral("Liberation Sans Narrow"));
        label->setFont(narrow);
        label->setProperty("fwNarrow", true);
    } else if (!tooWide && narrowed) {
        label->setFont(base);
        label->setProperty("fwNarrow", false);
    }
}
}  // namespace

namespace fw {

CStatic::CStatic(CDialog& owner, const ControlTemplate& tmpl, QWidget* widget)
    : CControl(owner, tmpl, widget), m_text(ToQ(tmpl.text)) {
    if (tmpl.kind == ControlKind::IconStatic) {
        // The icon follows the control's size (the lamps are placed small).
        widget->installEventFilter(new CEventWatcher(widget, [widget](QObject*, QEvent* e) {
            if (e->type() == QEvent::Resize) DrawIcon(widget);
            return false;
        }));
    }
}

void CStatic::DoSetText(const QString& text) {
    // The text is kept as given because the label shows it without its mnemonic mark: "&Name"
    // appears as "Name" but reads back as "&Name".
    m_text = text;
    if (auto* label = qobject_cast<QLabel*>(Widget())) {
        const QString shown = ToLf((Style() & kStyleNoPrefix) ? text : StripMnemonic(text));
        if (Kind() == ControlKind::Static) FitLabelLine(label, shown);
        label->setText(shown);
    } else if (auto* group = qobject_cast<QGroupBox*>(Widget())) {
        group->setTitle(text);  // a group box shows its mnemonic as Qt does
    }
}

QString CStatic::DoGetText() const { return m_text; }

bool CStatic::SetBitmap(int bitmapId) {
    // Pictures are made on the user-interface thread only.
    return CallOnUi([&] {
        const QPixmap pixmap = LoadBitmap(bitmapId);
        if (pixmap.isNull()) return false;
        // This overload sets m_bitmapId to 0, so the number must be stored after it. An unknown
        // number returns earlier and leaves picture and number as they were.
        SetBitmap(pixmap);
        m_bitmapId = bitmapId;
        return true;
    });
}

void CStatic::SetBitmap(const QPixmap& pixmap) {
    PostToUi(this, [this, pixmap] {
        m_bitmapId = 0;
        if (auto* label = qobject_cast<QLabel*>(Widget())) {
            label->setPixmap(pixmap);
            // A bitmap static takes the size of its picture, as on Windows.
            if (Kind() == ControlKind::BitmapStatic && !pixmap.isNull())
                Widget()->resize(pixmap.size());
        }
    });
}

int CStatic::GetBitmapId() const {
    return CallOnUi([&] { return m_bitmapId; });
}

bool CStatic::SetIcon(int iconId) {
    return CallOnUi([&] {
        // Number 0 is excluded because it also stands for an icon that was set without a number.
        if (m_iconId == iconId && iconId != 0) return true;  // shown already: no new picture
        const QIcon icon = LoadIcon(iconId);
        if (icon.isNull()) return false;
        SetIcon(icon);
        m_iconId = iconId;
        return true;
    });
}

void CStatic::SetIcon(const QIcon& icon) {
    PostToUi(this, [this, icon] {
        m_iconId = 0;
        Widget()->setProperty(kIconProperty, QVariant::fromValue(icon));
        DrawIcon(Widget());
    });
}

int CStatic::GetIconId() const {
    return CallOnUi([&] { return m_iconId; });
}

// ---- CButton ----------------------------------------------------------------

CButton::CButton(CDialog& owner, const ControlTemplate& tmpl, QAbstractButton* widget)
    : CControl(owner, tmpl, widget) {
    // Qt emits clicked for a user's click and for click(), but not for setChecked, which is why
    // SetCheck stays silent. In Notify::Command the name before the colons can only be a type or
    // namespace, so it finds the enumeration although the method Notify hides it.
    QObject::connect(widget, &QAbstractButton::clicked, widget,
                     [this] { Notify(Notify::Command); });
}

QAbstractButton* CButton::Button() const { return static_cast<QAbstractButton*>(Widget()); }

int CButton::GetCheck() const {
    return CallOnUi([&] { return Button()->isChecked() ? BST_CHECKED : BST_UNCHECKED; });
}

void CButton::SetCheck(int state) {
    PostToUi(this, [this, state] {
        // Plain push buttons ignore the call. Any state other than BST_CHECKED clears the check.
        if (Button()->isCheckable()) Button()->setChecked(state == BST_CHECKED);
    });
}

void CButton::Click() {
    SendToUi([&] {
        // Qt's click() already ignores a disabled button but not a hidden one, so the hidden flag
        // has to be tested here.
        if (!Button()->isEnabled() || Button()->isHidden()) return;
        Button()->click();
    });
}

bool CButton::IsDefault() const { return Kind() == ControlKind::DefPushButton; }

// ---- CBitmapButton ------------------------------------------------------------

CBitmapButton::CBitmapButton(CDialog& owner, const ControlTemplate& tmpl, QAbstractButton* widget)
    : CButton(owner, tmpl, widget) {}

bool CBitmapButton::LoadBitmaps(int normalId, int pressedId, int focusedId, int disabledId) {
    const QPixmap normal = LoadBitmap(normalId);
    if (normal.isNull()) return false;
    // An ID of 0 and an unknown ID both fall back to the normal picture: LoadBitmaps(10, 11) with
    // both known shows 11 while pressed and 10 otherwise.
    const auto orNormal = [&](int id) {
        QPixmap p = id ? LoadBitmap(id) : QPixmap();
        return p.isNull() ? normal : p;
    };
    SetPictures(normal, orNormal(pressedId), orNormal(focusedId), orNormal(disabledId));
    return true;
}

void CBitmapButton::SetPictures(const QPixmap& normal, const QPixmap& pressed,
                                const QPixmap& focused, const QPixmap& disabled) {
    PostToUi(this, [this, normal, pressed, focused, disabled] {
        if (auto* b = dynamic_cast<CPictureButton*>(Button()))
            b->SetPictures(normal, pressed, focused, disabled);
    });
}

QPixmap CBitmapButton::CurrentPicture() const {
    return CallOnUi([&] {
        auto* b = dynamic_cast<CPictureButton*>(Button());
        return b ? b->Current() : QPixmap();
    });
}

// ---- the picture button widget --------------------------------------------------

void CPictureButton::SetPictures(QPixmap normal, QPixmap pressed, QPixmap focused,
                                 QPixmap disabled) {
    m_normal = std::move(normal);
    m_pressed = std::move(pressed);
    m_focused = std::move(focused);
    m_disabled = std::move(disabled);
    update();
}

// The order of the tests is the priority: disabled beats pressed, and pressed beats focused, since
// a button being clicked usually has the focus too.
QPixmap CPictureButton::Current() const {
    if (!isEnabled()) return m_disabled;
    if (isDown()) return m_pressed;
    if (window()->focusWidget() == this) return m_focused;  // focus within its window
    return m_normal;
}

void CPictureButton::paintEvent(QPaintEvent* event) {
    // Until pictures are set, the button paints as an ordinary push button.
    if (!HasPictures()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The picture is drawn unscaled from the top left corner, so a larger one is cut off at the
    // button's edge.
    painter.drawPixmap(0, 0, Current());
}

}  // namespace fw
