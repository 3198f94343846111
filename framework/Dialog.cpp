/*
 * Builds a modal window from a numbered template and turns its buttons, menus, keys and timers
 * into calls to mapped handlers or virtuals. DoModal creates a Run holding the window and its
 * per-run state, enters the window's event loop, and discards the Run when EndDialog has stopped
 * the loop. Handler maps, system-menu items and the icon belong to the dialog object and outlive a
 * run. Work on widgets is passed to the user-interface thread through CallOnUi, SendToUi or
 * PostToUi, and the code there tests m_run first because the window may not exist. Nested runs are
 * tracked in g_modalStack, whose last entry is the innermost.
 */
#include "framework/Dialog.h"

#include "framework/DialogWindow.h"
#include "framework/EditControls.h"
#include "framework/IpAddressCtrl.h"
#include "framework/ListControls.h"
#include "framework/Resources.h"
#include "framework/TreeCtrl.h"
#include "framework/UiThread.h"
#include "framework/WidgetText.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace fw {

// Gives each key press to its window's PreTranslateKey before the control
// with the focus sees it.
class CKeyRouter : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application object, so it sees events of all objects, not just dialogs; the
    // checks narrow them to key presses inside a CDialogWindow. Returning true eats the press, and
    // false lets Qt deliver it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto* window = dynamic_cast<CDialogWindow*>(widget->window());
        if (!window) return false;
        // Only the first receiver: a key passed on to the parents is the same press.
        QWidget* first = window->focusWidget() ? window->focusWidget() : window;
        if (widget != first) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        return window->Owner().RouteKey(key->key(), key->modifiers());
    }
};

namespace {

DialogHook g_hook;
std::vector<CDialog*> g_modalStack;  // user-interface thread only

void EnsureKeyRouter() {
    // QPointer becomes null when the application object deletes the router, so a later application
    // object gets a new one instead of a dangling pointer.
    static QPointer<CKeyRouter> router;  // goes with the application object
    if (router || !qApp) return;
    router = new CKeyRouter(qApp);
    qApp->installEventFilter(router);
}

// An ID without an entry is ignored silently, which lets Dispatch forward notifications that no
// one has mapped.
void CallHandler(const std::map<int, CDialog::Handler>& table, int id) {
    auto it = table.find(id);
    if (it == table.end()) return;
    const CDialog::Handler handler = it->second;  // a handler may re-map itself
    handler();
}

// Keeps the part before the first tab, which drops a shortcut column: "Open\tCtrl+O" gives "Open".
// Text without a tab comes back whole, and split() yields at least one element, so front() is
// valid for empty text too.
QString MenuText(const QString& text) {
    return StripMnemonic(text).split(QLatin1Char('\t')).front();
}

}  // namespace

// State that lives for one DoModal call. Its presence in m_run means that a window exists; `ended`
// and `inLoop` together tell EndDialog whether the event loop has to be stopped, and `destroying`
// shuts out late notifications during teardown.
struct CDialog::Run {
    CDialogWindow* window = nullptr;  // owns every widget below
    CClientArea* client = nullptr;
    QMenuBar* menuBar = nullptr;
    std::vector<QMenu*> popups;
    std::map<int, QAction*> menuActions;
    std::vector<std::unique_ptr<CControl>> controls;
    // Non-owning pointers into `controls`. Controls with ID -1 are left out, and the first control
    // wins when an ID repeats.
    std::map<int, CControl*> byId;
    std::map<int, QTimer*> timers;
    CDialog* parent = nullptr;
    DialogBaseUnits units;
    // ID of the first default push button in the template; 0 means that there is none and Enter
    // sends IDOK.
    int defaultId = 0;
    int result = 0;
    // Set by EndDialog even before the loop starts, so that OnInitDialog can cancel the run.
    bool ended = false;
    bool inLoop = false;
    bool destroying = false;
};

void SetDialogHook(DialogHook hook) { g_hook = std::move(hook); }

CDialog::CDialog(int templateId, CDialog* parent)
    : m_templateId(templateId), m_requestedParent(parent) {}

// Calls posted with PostToUi capture `this`, so those still queued must be dropped before the
// object goes away.
CDialog::~CDialog() {
    if (m_run) DestroyWindow();
    DropQueuedCalls(this);
}

CDialog* CDialog::ActiveModal() { return g_modalStack.empty() ? nullptr : g_modalStack.back(); }

// Turns false as soon as teardown starts, whereas IsRunning stays true until DoModal has taken the
// dialog off the stack.
bool CDialog::IsWindow() const {
    return CallOnUi([&] { return m_run && !m_run->destroying; });
}

bool CDialog::IsRunning() const {
    return CallOnUi([&] {
        return std::find(g_modalStack.begin(), g_modalStack.end(), this) != g_modalStack.end();
    });
}

CDialog* CDialog::Parent() const {
    // During a run this is the owner actually chosen, which may be the innermost modal dialog;
    // otherwise it is the constructor argument, possibly null.
    return CallOnUi([&] { return m_run ? m_run->parent : m_requestedParent; });
}

// ---- the modal run ----------------------------------------------------------

int CDialog::DoModal() {
    // From another thread the whole run happens on the user-interface thread, and the caller is
    // blocked until the dialog has ended.
    if (!IsUiThread()) return CallOnUi([&] { return DoModal(); });
    const DialogTemplate* tmpl = FindDialogTemplate(m_templateId);
    // Besides an unknown template, a second DoModal on an object that is already running and a
    // missing application object give -1. None of these cases changes any state.
    if (!tmpl || m_run || !qApp) return -1;
    m_template = tmpl;
    EnsureKeyRouter();
    // The window must be created before the dialog goes on the stack: CreateWindowFromTemplate
    // takes ActiveModal() as the default owner and would otherwise find this same dialog.
    CreateWindowFromTemplate(*tmpl);
    g_modalStack.push_back(this);

    if (OnInitDialog() && !m_run->ended) {
        for (const auto& control : m_run->controls) {
            QWidget* w = control->Widget();
            // isHidden() is used rather than isVisible() because the window is normally not on
            // screen yet, and until then isVisible() is false for its children.
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    if (!m_run->ended) {
        // A zero timer fires once exec() processes events, hence inside the modal loop. The window
        // is its context object, so the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, m_run->window, [this] {
            if (g_hook && m_run && !m_run->ended) {
                // Copied so that the hook can call SetDialogHook without destroying the function
                // being executed.
                const DialogHook hook = g_hook;
                hook(*this, m_templateId);
            }
        });
        m_run->inLoop = true;
        m_run->window->exec();
        m_run->inLoop = false;
    }
    // Read before OnDestroy, so an EndDialog call made from there no longer changes what DoModal
    // returns.
    const int result = m_run->result;
    // Must precede DestroyWindow: `destroying` is still false here, so GetDlgItem still finds the
    // controls and an override can read their final values.
    OnDestroy();
    DestroyWindow();
    // Removed by value rather than popped, so it does not depend on this dialog being the last
    // entry.
    g_modalStack.erase(std::remove(g_modalStack.begin(), g_modalStack.end(), this),
                       g_modalStack.end());
    return result;
}

// Records the result and, if the loop is running, makes exec() return through done(). Called from
// OnInitDialog it just sets `ended`, and DoModal then skips the loop. A call without a window, or
// during teardown, has no effect; of several calls before the loop returns, the last result
// counts.
void CDialog::EndDialog(int result) {
    SendToUi([&] {
        if (!m_run || m_run->destroying) return;
        m_run->result = result;
        m_run->ended = true;
        if (m_run->inLoop) {
            m_run->window->AllowDone();
            m_run->window->done(result);
        }
    });
}

void CDialog::CreateWindowFromTemplate(const DialogTemplate& tmpl) {
    m_run = std::make_unique<Run>();
    Run& run = *m_run;
    // An explicit owner takes precedence. The innermost running dialog is the fallback, so a
    // nested dialog is placed over the one that opened it.
    run.parent = m_requestedParent ? m_requestedParent : ActiveModal();
    QWidget* parentWidget = (run.parent && run.parent->m_run) ? run.parent->m_run->window : nullptr;

    // CustomizeWindowHint switches off Qt's default title-bar buttons, so the close, minimize and
    // maximize buttons are requested just by the style bits below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (tmpl.style & kDlgSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (tmpl.style & kDlgMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (tmpl.style & kDlgMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    run.window = new CDialogWindow(*this, parentWidget, flags);
    run.window->setModal(true);

    const QFont font = MapFont(tmpl.fontFace, tmpl.fontPoints);
    run.window->setFont(font);
    // Base units are computed from the font the window really uses, because the template sizes
    // further down are multiples of them.
    run.units = ComputeBaseUnits(font);
    run.window->setWindowTitle(ToQ(tmpl.caption));
    if (!m_icon.isNull()) run.window->setWindowIcon(m_icon);

    if (tmpl.menuId != 0) {
        if (const MenuTemplate* menu = FindMenu(tmpl.menuId)) {
            run.menuBar = new QMenuBar(run.window);
            run.menuBar->setNativeMenuBar(false);
            // A std::function, since the lambda has to call itself for nested popups. It is used
            // within this block alone; the connected slots capture `this` and not `fill`.
            std::function<void(QMenu*, const std::vector<MenuItem>&)> fill =
                [&](QMenu* popup, const std::vector<MenuItem>& items) {
                    for (const MenuItem& item : items) {
                        // An item with no ID, no text and no children counts as a separator too.
                        if (item.separator ||
                            (item.id == 0 && item.text.empty() && item.children.empty())) {
                            popup->addSeparator();
                        } else if (!item.children.empty()) {
                            QMenu* sub = popup->addMenu(ToQ(item.text));
                            fill(sub, item.children);
                            // Nested popups refresh their items on opening like top-level ones,
                            // but they are not entered in run.popups and so have no index for
                            // UpdateMenuPopup.
                            QObject::connect(sub, &QMenu::aboutToShow, sub,
                                             [this, sub] { UpdatePopupMenu(sub); });
                        } else {
                            QAction* action = popup->addAction(ToQ(item.text));
                            action->setData(item.id);
                            // emplace keeps the first action when an ID occurs twice, so
                            // EnableMenuItem and CheckMenuItem reach that one while both still
                            // send the command.
                            run.menuActions.emplace(item.id, action);
                            const int id = item.id;
                            QObject::connect(action, &QAction::triggered, action,
                                             [this, id] { SendCommand(id); });
                        }
                    }
                };
            for (const MenuItem& item : menu->items) {
                if (!item.children.empty()) {
                    QMenu* popup = run.menuBar->addMenu(ToQ(item.text));
                    fill(popup, item.children);
                    run.popups.push_back(popup);
                    QObject::connect(popup, &QMenu::aboutToShow, popup,
                                     [this, popup] { UpdatePopupMenu(popup); });
                } else if (!item.separator) {
                    // A top-level item without children is a direct command on the bar. It is not
                    // part of any popup, so update handlers do not run for it; its state changes
                    // through EnableMenuItem and CheckMenuItem.
                    QAction* action = run.menuBar->addAction(ToQ(item.text));
                    action->setData(item.id);
                    run.menuActions.emplace(item.id, action);
                    const int id = item.id;
                    QObject::connect(action, &QAction::triggered, action,
                                     [this, id] { SendCommand(id); });
                }
            }
        }
    }

    run.client = new CClientArea(*this, run.window);
    run.window->SetParts(run.menuBar, run.client);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. With base units 6 by 16, a template of 200 by 100 gives 200*6/4 = 300 by
    // 100*16/8 = 200 pixels.
    const int width = MulDiv(tmpl.cx, run.units.cx, 4);
    const int height = MulDiv(tmpl.cy, run.units.cy, 8);
    const int menuHeight = run.window->MenuHeight();
    run.client->setGeometry(0, menuHeight, width, height);
    if (run.menuBar) run.menuBar->setGeometry(0, 0, width, menuHeight);

    for (const ControlTemplate& ct : tmpl.controls) {
        std::unique_ptr<CControl> control = CreateControl(*this, ct, run.client, run.units);
        if (ct.id != -1) run.byId.emplace(ct.id, control.get());
        if (ct.kind == ControlKind::DefPushButton && run.defaultId == 0) run.defaultId = ct.id;
        run.controls.push_back(std::move(control));
    }
    // Done after all controls exist, so background kinds end up beneath their siblings wherever
    // they stand in the template. Each lower() goes to the very bottom, so a later background
    // control lies under an earlier one.
    for (const auto& control : run.controls)
        if (IsBackgroundKind(control->Kind())) control->Widget()->lower();

    if (tmpl.style & kDlgSizingBorder) {
        // The menu height is added on top, so the client area keeps the full template height.
        run.window->resize(width, height + menuHeight);
    } else {
        run.window->setFixedSize(width, height + menuHeight);
    }
}

void CDialog::DestroyWindow() {
    if (!m_run) return;
    // Set first: deleting widgets can still emit signals, and with this flag Dispatch ignores them
    // and GetDlgItem returns nullptr instead of a control that is being torn down.
    m_run->destroying = true;
    for (auto& [id, timer] : m_run->timers) timer->stop();
    delete m_run->window;  // the widgets go first, while their control objects still exist
    m_run->controls.clear();
    m_run.reset();
}

// ---- message table --------------------------------------------------------------

void CDialog::MapCommand(int id, Handler h) { m_commands[id] = std::move(h); }
// Change, Enter, selection and double-click handlers have no fallback: without a mapping the
// notification is dropped. Commands differ, see SendCommand.
void CDialog::MapChange(int id, Handler h) { m_changes[id] = std::move(h); }
void CDialog::MapEnterKey(int id, Handler h) { m_enterKeys[id] = std::move(h); }
void CDialog::MapSelChange(int id, Handler h) { m_selChanges[id] = std::move(h); }
void CDialog::MapDoubleClick(int id, Handler h) { m_doubleClicks[id] = std::move(h); }
void CDialog::MapUpdateCommand(int id, UpdateHandler h) { m_updates[id] = std::move(h); }

// A mapped handler takes precedence over the virtuals. Mapping IDOK therefore replaces OnOK, and
// the dialog stays open unless that handler calls OnOK or EndDialog. False means that nobody
// handled the ID.
bool CDialog::SendCommand(int id) {
    return CallOnUi([&] {
        if (m_commands.count(id)) {
            CallHandler(m_commands, id);
            return true;
        }
        if (id == IDOK) {
            OnOK();
            return true;
        }
        if (id == IDCANCEL) {
            OnCancel();
            return true;
        }
        return false;
    });
}

// Notifications arriving without a window or during teardown are discarded here, so the handlers
// called from it may assume that the window exists at the start.
void CDialog::Dispatch(Notify what, int id) {
    SendToUi([&] {
        if (!m_run || m_run->destroying) return;
        switch (what) {
            case Notify::Command:
                SendCommand(id);
                break;
            case Notify::Change:
                CallHandler(m_changes, id);
                break;
            case Notify::EnterKey:
                CallHandler(m_enterKeys, id);
                break;
            case Notify::SelChange:
                CallHandler(m_selChanges, id);
                break;
            case Notify::DoubleClick:
                CallHandler(m_doubleClicks, id);
                break;
        }
    });
}

void CDialog::SendDialogKey(int qtKey) {
    SendToUi([&] {
        if (!m_run || m_run->destroying) return;
        if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
            OnEnterKey();
        else if (qtKey == Qt::Key_Escape)
            OnEscapeKey();
    });
}

void CDialog::SendSysCommand(int id) {
    SendToUi([&] { OnSysCommand(id); });
}

// Called by CKeyRouter before the focused control gets the key; true eats the press.
// PreTranslateKey goes first, so an override can also take Alt+Space away from the system menu.
bool CDialog::RouteKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (!m_run || m_run->destroying) return false;
    if (PreTranslateKey(qtKey, modifiers, (modifiers & Qt::AltModifier) != 0)) return true;
    // Alt+Space opens the system menu wherever the focus is.
    if (qtKey == Qt::Key_Space && (modifiers & Qt::AltModifier) && HasSystemMenu()) {
        ShowSystemMenu(m_run->window->mapToGlobal(QPoint(0, 0)));
        return true;
    }
    return false;
}

// ---- overridables -------------------------------------------------------------------

bool CDialog::OnInitDialog() { return true; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() {
    // As the dialog manager: a disabled Cancel button also blocks the close.
    if (CControl* cancel = GetDlgItem(IDCANCEL); cancel && !cancel->Widget()->isEnabled()) return;
    SendCommand(IDCANCEL);
}

void CDialog::OnEnterKey() {
    if (!m_run) return;
    // A focused push button acts as the default one.
    QWidget* focus = m_run->window->focusWidget();
    // Just an enabled QPushButton is clicked. With the focus on a check box, an edit or a disabled
    // button, control falls through to the default button.
    if (auto* button = qobject_cast<QPushButton*>(focus); button && button->isEnabled()) {
        button->click();
        return;
    }
    if (m_run->defaultId != 0) {
        if (CButton* button = GetButton(m_run->defaultId)) button->Click();
        // Returns even when the default button could not be clicked, so a dialog with a default
        // button does not get IDOK behind its back.
        return;
    }
    SendCommand(IDOK);
}

// Sends IDCANCEL directly and not through OnClose, so a window that overrides OnClose does not
// change Escape by that.
void CDialog::OnEscapeKey() {
    if (CControl* cancel = GetDlgItem(IDCANCEL); cancel && !cancel->Widget()->isEnabled()) return;
    SendCommand(IDCANCEL);
}

bool CDialog::PreTranslateKey(int, Qt::KeyboardModifiers, bool) { return false; }
void CDialog::OnTimer(int) {}
void CDialog::OnShowWindow(bool) {}
void CDialog::OnPaint(QPainter&) {}
void CDialog::OnSize(int, int) {}
void CDialog::OnDestroy() {}

// An override for appended items should pass the other IDs on to this method, or the close item
// stops working.
void CDialog::OnSysCommand(int id) {
    if (id == SC_CLOSE) OnClose();
}

// ---- controls --------------------------------------------------------------------------

CControl* CDialog::GetDlgItem(int id) const {
    return CallOnUi([&]() -> CControl* {
        // Callers rely on this check and test just the returned pointer. The pointer is valid
        // until the run ends and must not be kept across runs.
        if (!m_run || m_run->destroying) return nullptr;
        auto it = m_run->byId.find(id);
        return it == m_run->byId.end() ? nullptr : it->second;
    });
}

// These getters go through a dynamic_cast, so an ID that belongs to a control of another class
// gives nullptr, just like an absent one.
CStatic* CDialog::GetStatic(int id) const { return GetItem<CStatic>(id); }
CButton* CDialog::GetButton(int id) const { return GetItem<CButton>(id); }
CBitmapButton* CDialog::GetBitmapButton(int id) const { return GetItem<CBitmapButton>(id); }
CEdit* CDialog::GetEdit(int id) const { return GetItem<CEdit>(id); }
CRichEdit* CDialog::GetRichEdit(int id) const { return GetItem<CRichEdit>(id); }
CComboBox* CDialog::GetComboBox(int id) const { return GetItem<CComboBox>(id); }
CListBox* CDialog::GetListBox(int id) const { return GetItem<CListBox>(id); }
CListCtrl* CDialog::GetListCtrl(int id) const { return GetItem<CListCtrl>(id); }
CTreeCtrl* CDialog::GetTreeCtrl(int id) const { return GetItem<CTreeCtrl>(id); }
CIPAddressCtrl* CDialog::GetIPAddress(int id) const { return GetItem<CIPAddressCtrl>(id); }

std::vector<CControl*> CDialog::Controls() const {
    return CallOnUi([&] {
        std::vector<CControl*> all;
        if (m_run)
            for (const auto& c : m_run->controls) all.push_back(c.get());
        return all;
    });
}

void CDialog::SetDlgItemText(int id, const QString& text) {
    // The slot is the control: a newer text replaces one not shown yet.
    PostToUi(
        this,
        [this, id, text] {
            // The control is looked up when the call runs, not when it is posted, since the window
            // may have gone in between.
            if (CControl* c = GetDlgItem(id)) c->SetWindowText(text);
        },
        id);
}

void CDialog::SetDlgItemText(int id, const std::string& utf8) { SetDlgItemText(id, ToQ(utf8)); }

std::string CDialog::GetDlgItemText(int id) const { return FromQ(GetDlgItemTextQ(id)); }

QString CDialog::GetDlgItemTextQ(int id) const {
    return CallOnUi([&] {
        CControl* c = GetDlgItem(id);
        return c ? c->GetWindowTextQ() : QString();
    });
}

void CDialog::EnableDlgItem(int id, bool enable) {
    // Posted calls capture their arguments by value so as not to depend on the caller's locals.
    // The `[&]` captures elsewhere are valid because CallOnUi and SendToUi finish before the
    // caller goes on.
    PostToUi(this, [this, id, enable] {
        if (CControl* c = GetDlgItem(id)) c->EnableWindow(enable);
    });
}

bool CDialog::IsDlgItemEnabled(int id) const {
    return CallOnUi([&] {
        CControl* c = GetDlgItem(id);
        return c && c->IsWindowEnabled();
    });
}

void CDialog::SetDlgItemToolTip(int id, const std::string& utf8) {
    SendToUi([&] {
        if (CControl* c = GetDlgItem(id))
            if (QWidget* w = c->Widget()) w->setToolTip(ToQ(utf8));
    });
}

std::string CDialog::GetDlgItemToolTip(int id) const {
    return CallOnUi([&] {
        CControl* c = GetDlgItem(id);
        QWidget* w = c ? c->Widget() : nullptr;
        return w ? w->toolTip().toStdString() : std::string();
    });
}

void CDialog::ShowDlgItem(int id, bool show) {
    PostToUi(this, [this, id, show] {
        if (CControl* c = GetDlgItem(id)) c->ShowWindow(show);
    });
}

bool CDialog::IsDlgItemVisible(int id) const {
    return CallOnUi([&] {
        CControl* c = GetDlgItem(id);
        return c && c->IsWindowVisible();
    });
}

void CDialog::CheckDlgButton(int id, int state) {
    PostToUi(this, [this, id, state] {
        if (CButton* b = GetButton(id)) b->SetCheck(state);
    });
}

int CDialog::IsDlgButtonChecked(int id) const {
    return CallOnUi([&] {
        CButton* b = GetButton(id);
        // A missing button reads as unchecked, so this result alone does not prove that the button
        // exists.
        return b ? b->GetCheck() : BST_UNCHECKED;
    });
}

void CDialog::GotoDlgCtrl(int id) {
    SendToUi([&] {
        if (CControl* c = GetDlgItem(id)) c->SetFocus();
    });
}

int CDialog::GetFocusId() const {
    return CallOnUi([&] {
        if (!m_run) return 0;
        // The window's own focusWidget() is used, which remembers the focus even while another
        // window is active.
        QWidget* focus = m_run->window->focusWidget();
        if (!focus) return 0;
        // The focus may sit on an inner widget, such as the line edit within an editable combo
        // box, so ancestors count as well. A focused control without an ID gives 0.
        for (const auto& [id, c] : m_run->byId)
            if (c->Widget() == focus || c->Widget()->isAncestorOf(focus)) return id;
        return 0;
    });
}

void CDialog::ClearFrom(int id, int pos) {
    SendToUi([&] {
        if (CEdit* e = GetEdit(id)) e->ClearFrom(pos);
    });
}

// ---- the window -----------------------------------------------------------------------------

void CDialog::SetWindowText(const QString& caption) {
    // The caption is not stored in the dialog: set before DoModal it is lost, and a new run starts
    // with the template's caption again.
    PostToUi(this, [this, caption] {
        if (m_run) m_run->window->setWindowTitle(caption);
    });
}

void CDialog::SetWindowText(const std::string& utf8) { SetWindowText(ToQ(utf8)); }

QString CDialog::GetWindowTextQ() const {
    return CallOnUi([&] { return m_run ? m_run->window->windowTitle() : QString(); });
}

void CDialog::SetIcon(int iconId) { SetIcon(LoadIcon(iconId)); }

void CDialog::SetIcon(const QIcon& icon) {
    PostToUi(this, [this, icon] {
        // Stored even without a window, so an icon set before DoModal is applied by
        // CreateWindowFromTemplate and stays for later runs.
        m_icon = icon;
        if (m_run) m_run->window->setWindowIcon(icon);
    });
}

QRect CDialog::GetClientRect() const {
    return CallOnUi([&] { return m_run ? m_run->client->rect() : QRect(); });
}

DialogBaseUnits CDialog::BaseUnits() const {
    return CallOnUi([&] { return m_run ? m_run->units : DialogBaseUnits{}; });
}

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    // The `fw::` is required: inside the class the plain name finds this member, which takes no
    // base units.
    return fw::MapDialogRect(BaseUnits(), x, y, cx, cy);
}

void CDialog::Invalidate() {
    PostToUi(this, [this] {
        if (!m_run) return;
        m_run->window->update();
        m_run->client->update();
    });
}

QWidget* CDialog::Window() const {
    return CallOnUi([&]() -> QWidget* { return m_run ? m_run->window : nullptr; });
}

QWidget* CDialog::Client() const {
    return CallOnUi([&]() -> QWidget* { return m_run ? m_run->client : nullptr; });
}

// ---- timers --------------------------------------------------------------------------------

bool CDialog::SetTimer(int id, int periodMs) {
    return CallOnUi([&] {
        if (!m_run || m_run->destroying) return false;
        // operator[] inserts a null entry for a new ID, which is filled in below. A known ID
        // reuses its QTimer, and start() restarts it with the new period.
        QTimer*& timer = m_run->timers[id];
        if (!timer) {
            timer = new QTimer(m_run->window);
            QObject::connect(timer, &QTimer::timeout, timer, [this, id] {
                // The ID is looked up again on each tick, so a timer that has been killed does not
                // call OnTimer.
                if (m_run && !m_run->destroying && m_run->timers.count(id)) OnTimer(id);
            });
        }
        // At least 1 ms: a period of 0 would make Qt fire on every pass of the event loop, and a
        // negative one is not valid.
        timer->start(std::max(1, periodMs));
        return true;
    });
}

bool CDialog::KillTimer(int id) {
    return CallOnUi([&] {
        if (!m_run) return false;
        auto it = m_run->timers.find(id);
        if (it == m_run->timers.end()) return false;
        it->second->stop();
        // Not deleted at once, because OnTimer may kill its own timer while that timer is still
        // emitting timeout.
        it->second->deleteLater();
        m_run->timers.erase(it);
        return true;
    });
}

bool CDialog::IsTimerRunning(int id) const {
    return CallOnUi([&] { return m_run && m_run->timers.count(id) > 0; });
}

// ---- system menu -------------------------------------------------------------------------------

bool CDialog::HasSystemMenu() const {
    return CallOnUi([&] {
        // m_template is null until the first run, so the template is looked up by number to answer
        // before DoModal as well.
        const DialogTemplate* t = m_template ? m_template : FindDialogTemplate(m_templateId);
        return t && (t->style & kDlgSysMenu);
    });
}

void CDialog::AppendSystemMenuItem(int id, const QString& text) {
    // The items outlast the run. An object that runs repeatedly should append them once, for
    // instance in its constructor, since doing it in OnInitDialog would add them again each time.
    SendToUi([&] { m_sysItems.push_back({id, text, false}); });
}

void CDialog::AppendSystemMenuItem(int id, const std::string& utf8) {
    AppendSystemMenuItem(id, ToQ(utf8));
}

void CDialog::AppendSystemMenuSeparator() {
    SendToUi([&] { m_sysItems.push_back({0, QString(), true}); });
}

std::vector<MenuItemState> CDialog::SystemMenuItems() const {
    return CallOnUi([&] {
        std::vector<MenuItemState> items;
        // The close item comes first, ahead of the appended ones, and is present whether or not
        // the template has a system menu; ShowSystemMenu checks that itself.
        MenuItemState close;
        close.id = SC_CLOSE;
        close.text = QString::fromUtf8("Закрыть");
        items.push_back(close);
        for (const SysItem& s : m_sysItems) {
            MenuItemState item;
            item.id = s.id;
            item.text = s.text;
            item.separator = s.separator;
            items.push_back(item);
        }
        return items;
    });
}

void CDialog::ShowSystemMenu(const QPoint& globalPos) {
    SendToUi([&] {
        if (!m_run || !HasSystemMenu()) return;
        auto* menu = new QMenu(m_run->window);
        // The menu frees itself after closing and may be gone before the queued command runs,
        // which is why the receiver of that command is the window.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("systemMenu"));
        for (const MenuItemState& item : SystemMenuItems()) {
            if (item.separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.text);
            action->setData(item.id);
            const int id = item.id;
            // Queued: the command may end the dialog, which owns the menu.
            QObject::connect(
                action, &QAction::triggered, m_run->window, [this, id] { OnSysCommand(id); },
                Qt::QueuedConnection);
        }
        // popup() returns at once, unlike exec(), so no nested event loop is started here.
        menu->popup(globalPos);
    });
}

// ---- menu bar ---------------------------------------------------------------------------------

QMenuBar* CDialog::MenuBar() const {
    return CallOnUi([&]() -> QMenuBar* { return m_run ? m_run->menuBar : nullptr; });
}

int CDialog::GetMenuPopupCount() const {
    // Counts top-level popups; nested ones and direct commands on the bar are not included.
    return CallOnUi([&] { return m_run ? static_cast<int>(m_run->popups.size()) : 0; });
}

QString CDialog::GetMenuPopupText(int popup) const {
    return CallOnUi([&] {
        // Valid indexes run from 0 to size-1; with three popups, 3 or -1 gives empty text. The
        // sign is checked before the value is cast to size_t.
        if (!m_run || popup < 0 || popup >= static_cast<int>(m_run->popups.size()))
            return QString();
        return m_run->popups[static_cast<size_t>(popup)]->title();
    });
}

// Lets the update handlers set the state of a popup's actions, then reports the result. It runs
// from aboutToShow, so the user sees current states, and from UpdateMenuPopup without opening
// anything. Separators and submenus keep ID 0 and get no handler call.
std::vector<MenuItemState> CDialog::UpdatePopupMenu(QMenu* popup) {
    std::vector<MenuItemState> states;
    for (QAction* action : popup->actions()) {
        MenuItemState state;
        state.separator = action->isSeparator();
        state.text = MenuText(action->text());
        if (!state.separator && !action->menu()) {
            state.id = action->data().toInt();
            if (auto it = m_updates.find(state.id); it != m_updates.end()) {
                // The handler starts from the current state, so whatever it leaves untouched stays
                // as it was.
                CCmdUI ui(state.id, action->isEnabled(), action->isChecked());
                const UpdateHandler handler = it->second;
                handler(ui);
                action->setEnabled(ui.m_enabled);
                if (ui.m_checked != action->isChecked()) {
                    // setCheckable must come first, because Qt ignores setChecked on an action
                    // that is not checkable. An item whose handler calls SetCheck(0) and that was
                    // never checked skips this block and stays a plain item.
                    action->setCheckable(true);
                    action->setChecked(ui.m_checked);
                }
            }
        }
        // Read back from the action after the handler, so the report shows what the menu really
        // displays.
        state.enabled = action->isEnabled();
        state.checked = action->isChecked();
        states.push_back(state);
    }
    return states;
}

std::vector<MenuItemState> CDialog::UpdateMenuPopup(int popup) {
    return CallOnUi([&] {
        if (!m_run || popup < 0 || popup >= static_cast<int>(m_run->popups.size()))
            return std::vector<MenuItemState>{};
        return UpdatePopupMenu(m_run->popups[static_cast<size_t>(popup)]);
    });
}

void CDialog::EnableMenuItem(int id, bool enable) {
    // Changes this run's action; the next run builds new ones from the template. If the ID also
    // has an update handler, that handler can override the state when the popup opens.
    PostToUi(this, [this, id, enable] {
        if (!m_run) return;
        if (auto it = m_run->menuActions.find(id); it != m_run->menuActions.end())
            it->second->setEnabled(enable);
    });
}

void CDialog::CheckMenuItem(int id, bool check) {
    PostToUi(this, [this, id, check] {
        if (!m_run) return;
        if (auto it = m_run->menuActions.find(id); it != m_run->menuActions.end()) {
            it->second->setCheckable(true);
            it->second->setChecked(check);
        }
    });
}

bool CDialog::IsMenuItemEnabled(int id) const {
    return CallOnUi([&] {
        if (!m_run) return false;
        auto it = m_run->menuActions.find(id);
        // False stands for a disabled item as well as for an unknown ID or a missing window.
        return it != m_run->menuActions.end() && it->second->isEnabled();
    });
}

}  // namespace fw
