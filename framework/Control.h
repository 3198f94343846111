// Framework controls: one object per control of a running dialog, made from
// the template's ControlTemplate and owned by the dialog (CDialog creates
// them when its window is created and destroys them with it, so a control
// pointer is valid only during the modal run that created it; code that
// runs longer, such as a worker, addresses controls through the dialog by ID).
//
// Every public operation may be called from any thread: off the
// user-interface thread it is sent there and waited for (UiThread.h).
//
// Texts: QString, or UTF-8 std::string in the overloads of the same name.
// Multi-line controls hand out line breaks as "\r\n" and take "\r\n" or "\n".
#pragma once

#include "framework/DialogTemplate.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <string>

class QWidget;
class QAbstractButton;
class QLabel;

namespace fw {

class CDialog;

// Notifications a control sends to its dialog's message table.
enum class Notify {
    Command,      // button clicked (after an automatic check box has toggled)
    Change,       // text changed (EN_CHANGE): by the user or by the program
    EnterKey,     // Enter pressed in the control, before the control handles it
    SelChange,    // selection changed (drop-down list by the user, tree always)
    DoubleClick,  // item or control double-clicked
};

// Check states (BST_*).
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

class CControl {
public:
    CControl(CDialog& owner, const ControlTemplate& tmpl, QWidget* widget);
    virtual ~CControl();
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    int GetDlgCtrlID() const { return m_id; }
    ControlKind Kind() const { return m_kind; }
    uint32_t Style() const { return m_style; }
    CDialog& Owner() const { return m_owner; }
    QWidget* Widget() const { return m_widget; }  // user-interface thread only

    void SetWindowText(const QString& text);
    void SetWindowText(const std::string& utf8);
    void SetWindowText(const char* utf8) { SetWindowText(std::string(utf8 ? utf8 : "")); }
    QString GetWindowTextQ() const;
    std::string GetWindowText() const;  // UTF-8

    void EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    void ShowWindow(bool show);
    bool IsWindowVisible() const;  // its own visibility flag (not the dialog's)
    void SetFocus();
    bool HasFocus() const;

    // Position in the dialog's client area, in pixels.
    QRect GetWindowRect() const;
    void MoveWindow(const QRect& rect);
    void MoveWindow(int x, int y, int cx, int cy) { MoveWindow(QRect(x, y, cx, cy)); }

    void SetFont(const QFont& font);
    QFont GetFont() const;
    void Invalidate();  // repaint

protected:
    // The queue slot of the control's text: a newer text replaces one not shown yet.
    static constexpr int kTextSlot = 1;

    // Implementations, always on the user-interface thread.
    virtual void DoSetText(const QString& text);
    virtual QString DoGetText() const;

    // Sends a notification to the owner's message table.
    void Notify(fw::Notify what);

private:
    CDialog& m_owner;
    int m_id;
    ControlKind m_kind;
    uint32_t m_style;
    QWidget* m_widget;
};

// Static text, frames, etched lines, group boxes, icon and bitmap statics.
// A '&' in the text of a plain static marks a mnemonic as on Windows ("&&"
// shows one '&'), unless the static has kStyleNoPrefix.
class CStatic : public CControl {
public:
    CStatic(CDialog& owner, const ControlTemplate& tmpl, QWidget* widget);

    // Pictures by resource number; false when the resource is unknown.
    bool SetBitmap(int bitmapId);
    void SetBitmap(const QPixmap& pixmap);
    int GetBitmapId() const;  // last set by number, 0 when none
    // The icon is drawn at the control's current size.
    bool SetIcon(int iconId);
    void SetIcon(const QIcon& icon);
    int GetIconId() const;  // last set by number, 0 when none

protected:
    void DoSetText(const QString& text) override;
    QString DoGetText() const override;

private:
    QString m_text;
    int m_bitmapId = 0;
    int m_iconId = 0;
};

// Push, default push, check box and radio button. A check box is automatic
// (a click toggles it, then the command is sent); a radio button is
// independent: a click only sends the command and the dialog sets the checks.
class CButton : public CControl {
public:
    CButton(CDialog& owner, const ControlTemplate& tmpl, QAbstractButton* widget);

    int GetCheck() const;      // BST_UNCHECKED / BST_CHECKED
    void SetCheck(int state);  // sends no notification
    // A click as the user makes it: nothing when the button is disabled
    // or hidden; otherwise an automatic check box toggles and the command
    // goes to the dialog.
    void Click();
    bool IsDefault() const;

protected:
    QAbstractButton* Button() const;
};

// A button drawn from four bitmaps, without text: normal, pressed,
// focused and disabled.
class CBitmapButton : public CButton {
public:
    CBitmapButton(CDialog& owner, const ControlTemplate& tmpl, QAbstractButton* widget);

    // Bitmap resource numbers; 0 reuses the normal picture. False when the
    // normal picture is unknown.
    bool LoadBitmaps(int normalId, int pressedId = 0, int focusedId = 0, int disabledId = 0);
    void SetPictures(const QPixmap& normal, const QPixmap& pressed, const QPixmap& focused,
                     const QPixmap& disabled);
    // The picture the button shows now (for tests and rendering).
    QPixmap CurrentPicture() const;
};

}  // namespace fw
