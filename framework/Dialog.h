// CDialog: a window built from a dialog template by number and run modally.
//
// Life of a run (DoModal):
//  1. the template is looked up (FindDialogTemplate); unknown: returns -1;
//  2. the window is created: fixed client size from the template (unless
//     it has kDlgSizingBorder), caption, font mapped from the template's,
//     the menu bar of the template's menu above the client area, and every
//     control at its converted position (DialogUnits.h);
//  3. OnInitDialog runs (controls exist); returning true gives the focus to
//     the first control that takes it;
//  4. the window is shown (OnShowWindow(true)) and the dialog hook, if set,
//     is called from inside the modal loop (SetDialogHook);
//  5. the run ends when EndDialog is called: OnDestroy runs while the
//     controls still exist, then the window and its controls are destroyed
//     and DoModal returns the code given to EndDialog.
// The same object may run again; its message table stays.
//
// Keys and closing, each a virtual that a window may override:
//  - Enter  → OnEnterKey: clicks the focused push button, else the default
//             push button (nothing when it is disabled), or sends IDOK when
//             the dialog has none. Fields that take Enter themselves (a
//             multi-line rich edit) keep it; see EditControls.h;
//  - Escape → OnEscapeKey: sends IDCANCEL;
//  - close box (and the system menu's "Закрыть") → OnClose: sends IDCANCEL.
// Escape and the close box do nothing while a control with ID IDCANCEL is
// disabled, as with the Windows dialog manager.
// A command (button click, menu item, the above) goes to the handler mapped
// for its ID; IDOK and IDCANCEL without one go to OnOK / OnCancel, which end
// the dialog with that code.
//
// System menu. Linux window managers give an application no system menu
// of its own, so the framework shows one itself: Alt+Space or a right click
// on the dialog's background opens a popup with "Закрыть" (SC_CLOSE)
// followed by the items the window appended (AppendSystemMenuItem /
// AppendSystemMenuSeparator), in the order a Windows system menu has them.
// Choosing an item calls OnSysCommand(id); the default OnSysCommand turns
// SC_CLOSE into OnClose and ignores the rest.
//
// Threads: every public operation may be called from any thread; off the
// user-interface thread it is sent there and waited for (UiThread.h).
// Calls that address the window while it does not exist do nothing and
// return a neutral value (empty text, false, -1).
#pragma once

#include "framework/Control.h"
#include "framework/DialogTemplate.h"
#include "framework/DialogUnits.h"

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QDialog;
class QMenu;
class QMenuBar;
class QPainter;

namespace fw {

class CEdit;
class CRichEdit;
class CComboBox;
class CListBox;
class CListCtrl;
class CTreeCtrl;
class CIPAddressCtrl;
class CDialogWindow;
class CClientArea;
class CKeyRouter;

// Dialog results and commands (Windows values).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int SC_CLOSE = 0xF060;

// The state of one menu item as a command-update handler sets it.
class CCmdUI {
public:
    explicit CCmdUI(int id, bool enabled, bool checked)
        : m_nID(id), m_enabled(enabled), m_checked(checked) {}
    void Enable(bool enable = true) { m_enabled = enable; }
    void SetCheck(int check = 1) { m_checked = check != 0; }
    int m_nID;
    bool m_enabled;
    bool m_checked;
};

// One item of a menu as it stands (for tests and the system menu).
struct MenuItemState {
    int id = 0;  // 0 for separators and popups
    QString text;
    bool enabled = true;
    bool checked = false;
    bool separator = false;
};

class CDialog {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI&)>;

    // parent: the owner window; nullptr takes the innermost running modal
    // dialog (if any) at DoModal time.
    explicit CDialog(int templateId, CDialog* parent = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    int TemplateId() const { return m_templateId; }
    const DialogTemplate* Template() const { return m_template; }  // during a run

    // ---- modal run -------------------------------------------------------
    int DoModal();
    void EndDialog(int result);
    bool IsWindow() const;          // the window exists (during a run)
    bool IsRunning() const;         // inside DoModal
    CDialog* Parent() const;        // the owner of the current run
    static CDialog* ActiveModal();  // innermost running dialog or nullptr

    // ---- message table ----------------------------------------------------
    // Handlers are kept for the object's life, across runs. A later mapping
    // of the same ID and kind replaces the earlier one.
    void MapCommand(int id, Handler h);              // clicks, menu items, IDOK, IDCANCEL
    void MapChange(int id, Handler h);               // text changes
    void MapEnterKey(int id, Handler h);             // Enter in a field
    void MapSelChange(int id, Handler h);            // selection changes
    void MapDoubleClick(int id, Handler h);          // double-clicks
    void MapUpdateCommand(int id, UpdateHandler h);  // popup menu item state

    // Sends a command as a button or menu item would; true when handled.
    bool SendCommand(int id);
    // Entry of the controls' notifications (tests may call it as well).
    void Dispatch(Notify what, int id);
    // A key that the focused control leaves to the dialog: Qt::Key_Return /
    // Qt::Key_Enter → OnEnterKey, Qt::Key_Escape → OnEscapeKey.
    void SendDialogKey(int qtKey);
    // A system-menu command as if chosen there (OnSysCommand).
    void SendSysCommand(int id);

    // ---- controls -----------------------------------------------------------
    CControl* GetDlgItem(int id) const;  // nullptr when absent
    template <class T>
    T* GetItem(int id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }
    CStatic* GetStatic(int id) const;
    CButton* GetButton(int id) const;
    CBitmapButton* GetBitmapButton(int id) const;
    CEdit* GetEdit(int id) const;  // edits and rich edits
    CRichEdit* GetRichEdit(int id) const;
    CComboBox* GetComboBox(int id) const;
    CListBox* GetListBox(int id) const;
    CListCtrl* GetListCtrl(int id) const;
    CTreeCtrl* GetTreeCtrl(int id) const;
    CIPAddressCtrl* GetIPAddress(int id) const;
    // Every control of the window in template order (also those without ID).
    std::vector<CControl*> Controls() const;

    void SetDlgItemText(int id, const QString& text);
    void SetDlgItemText(int id, const std::string& utf8);
    void SetDlgItemText(int id, const char* utf8) {
        SetDlgItemText(id, std::string(utf8 ? utf8 : ""));
    }
    std::string GetDlgItemText(int id) const;  // UTF-8
    QString GetDlgItemTextQ(int id) const;
    void EnableDlgItem(int id, bool enable = true);
    bool IsDlgItemEnabled(int id) const;
    void ShowDlgItem(int id, bool show = true);
    bool IsDlgItemVisible(int id) const;
    // The hint shown when the pointer rests on the control (UTF-8).
    void SetDlgItemToolTip(int id, const std::string& utf8);
    std::string GetDlgItemToolTip(int id) const;
    void CheckDlgButton(int id, int state);
    int IsDlgButtonChecked(int id) const;
    void GotoDlgCtrl(int id);  // focus to the control
    int GetFocusId() const;    // ID of the focused control, 0 if none
    // The input-filter primitive on an edit or rich edit (CEdit::ClearFrom).
    void ClearFrom(int id, int pos);

    // ---- the window ---------------------------------------------------------
    void SetWindowText(const QString& caption);
    void SetWindowText(const std::string& utf8);
    void SetWindowText(const char* utf8) { SetWindowText(std::string(utf8 ? utf8 : "")); }
    QString GetWindowTextQ() const;
    void SetIcon(int iconId);  // both sizes of an icon resource
    void SetIcon(const QIcon& icon);
    QRect GetClientRect() const;        // (0, 0, width, height) below the menu
    DialogBaseUnits BaseUnits() const;  // of the dialog's font
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    void Invalidate();        // repaint the whole window
    QWidget* Window() const;  // the top-level widget (UI thread)
    QWidget* Client() const;  // the client area, controls' parent

    // ---- timers ---------------------------------------------------------------
    // Periodic timers by ID, as on Windows: setting an ID again restarts it
    // with the new period. Ticks call OnTimer(id) on the user-interface
    // thread while the window exists. False when there is no window.
    bool SetTimer(int id, int periodMs);
    bool KillTimer(int id);
    bool IsTimerRunning(int id) const;

    // ---- system menu ------------------------------------------------------------
    bool HasSystemMenu() const;  // template has kDlgSysMenu
    void AppendSystemMenuItem(int id, const QString& text);
    void AppendSystemMenuItem(int id, const std::string& utf8);
    void AppendSystemMenuItem(int id, const char* utf8) {
        AppendSystemMenuItem(id, std::string(utf8 ? utf8 : ""));
    }
    void AppendSystemMenuSeparator();
    std::vector<MenuItemState> SystemMenuItems() const;  // with "Закрыть"
    void ShowSystemMenu(const QPoint& globalPos);

    // ---- menu bar ------------------------------------------------------------------
    QMenuBar* MenuBar() const;  // nullptr without a menu
    int GetMenuPopupCount() const;
    QString GetMenuPopupText(int popup) const;
    // Runs the command-update handlers of one popup, as when it is about to
    // open, and returns its items' states.
    std::vector<MenuItemState> UpdateMenuPopup(int popup);
    void EnableMenuItem(int id, bool enable);
    void CheckMenuItem(int id, bool check);
    bool IsMenuItemEnabled(int id) const;

protected:
    // ---- overridables ------------------------------------------------------------------
    virtual bool OnInitDialog();  // true: focus to the first control
    virtual void OnOK();          // EndDialog(IDOK)
    virtual void OnCancel();      // EndDialog(IDCANCEL)
    virtual void OnClose();       // SendCommand(IDCANCEL)
    virtual void OnEnterKey();    // default button or IDOK
    virtual void OnEscapeKey();   // SendCommand(IDCANCEL)
    // Every key press in the window (focus anywhere) before anything else;
    // return true to eat it. Alt is reported as a system key.
    virtual bool PreTranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, bool systemKey);
    virtual void OnTimer(int id);             // nothing
    virtual void OnShowWindow(bool show);     // nothing
    virtual void OnPaint(QPainter& painter);  // after the background; nothing
    virtual void OnSize(int cx, int cy);      // client size changed; nothing
    virtual void OnDestroy();                 // end of the run; nothing
    virtual void OnSysCommand(int id);        // SC_CLOSE → OnClose

private:
    friend class CDialogWindow;
    friend class CClientArea;
    friend class CControl;
    friend class CKeyRouter;
    struct Run;

    void CreateWindowFromTemplate(const DialogTemplate& tmpl);
    void DestroyWindow();
    bool RouteKey(int qtKey, Qt::KeyboardModifiers modifiers);  // PreTranslateKey
    std::vector<MenuItemState> UpdatePopupMenu(QMenu* popup);

    int m_templateId;
    CDialog* m_requestedParent;
    const DialogTemplate* m_template = nullptr;
    std::unique_ptr<Run> m_run;  // the window and its controls

    std::map<int, Handler> m_commands, m_changes, m_enterKeys, m_selChanges, m_doubleClicks;
    std::map<int, UpdateHandler> m_updates;
    struct SysItem {
        int id;
        QString text;
        bool separator;
    };
    std::vector<SysItem> m_sysItems;
    QIcon m_icon;
};

// Test hook: called for every dialog once it is initialised and shown in
// its modal run, from inside that run's modal loop, told the template
// number. Nested modal runs call it again for the inner dialog. An empty
// function removes the hook.
using DialogHook = std::function<void(CDialog&, int templateId)>;
void SetDialogHook(DialogHook hook);

}  // namespace fw
