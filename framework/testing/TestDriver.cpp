/*
 * Operates a dialog from test code the way a user would, and reports what it shows. Keys, the
 * close box and right clicks go out as Qt events sent synchronously, while button clicks, picks
 * and pastes call the control or its widget. Calls queued by other threads reach the widgets when
 * the queue is served, so WaitUntil and ProcessEvents serve it along with Qt's events. A modal
 * dialog holds up the code that opened it, so its answers are planned beforehand in CModalScript,
 * whose hook plays them as dialogs open.
 */
#include "framework/testing/TestDriver.h"

#include "framework/EditControls.h"
#include "framework/IpAddressCtrl.h"
#include "framework/ListControls.h"
#include "framework/TreeCtrl.h"
#include "framework/UiThread.h"
#include "framework/WidgetText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

namespace fw::test {
namespace {

// The widget that receives the keys of a control (an address control's
// field with the focus, or its first).
QWidget* KeyTarget(CDialog& dlg, int id) {
    // Id 0 stands for the dialog as a whole: the keys go to whichever widget has the focus, or to
    // the window when none has.
    if (id == 0) {
        QWidget* window = dlg.Window();
        return window ? (window->focusWidget() ? window->focusWidget() : window) : nullptr;
    }
    CControl* control = dlg.GetDlgItem(id);
    if (!control) return nullptr;
    QWidget* w = control->Widget();
    if (QWidget* focus = w->window()->focusWidget(); focus && w->isAncestorOf(focus)) return focus;
    return w->focusProxy() ? w->focusProxy() : w;
}

// isHidden asks about the widget itself, so a control in a window that is not shown still passes;
// isEnabled is also false when a parent is disabled.
bool Usable(QWidget* w) { return w && w->isEnabled() && !w->isHidden(); }

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // The key press may close the dialog and destroy the target; the guard then turns null and no
    // release is sent to a dead widget.
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    if (!guard) return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

// Upper and lower case give the same key code ('c' and 'C' both Qt::Key_C); the case travels in
// the event's text. A character without a code here, such as 'é', is still carried by that text.
int KeyOf(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return Qt::Key_0 + (c.unicode() - '0');
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) return Qt::Key_A + (c.unicode() - 'a');
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return Qt::Key_A + (c.unicode() - 'A');
    if (c == QLatin1Char(' ')) return Qt::Key_Space;
    if (c == QLatin1Char('.')) return Qt::Key_Period;
    if (c == QLatin1Char('-')) return Qt::Key_Minus;
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) return Qt::Key_Return;
    return Qt::Key_unknown;
}

QMenu* PopupByText(CDialog& dlg, const QString& text, int* index) {
    for (int i = 0; i < dlg.GetMenuPopupCount(); ++i) {
        // Both sides lose their mnemonics, so "File" finds "&File".
        if (StripMnemonic(dlg.GetMenuPopupText(i)) == StripMnemonic(text)) {
            if (index) *index = i;
            // Relies on the popups being numbered in the order of the menu bar's actions.
            return dlg.MenuBar()->actions().at(i)->menu();
        }
    }
    return nullptr;
}

}  // namespace

bool Click(CDialog& dlg, int id) {
    CButton* button = dlg.GetButton(id);
    if (!button || !Usable(button->Widget())) return false;
    button->Click();
    return true;
}

// True means that the keys were sent, not that the control accepted them. When the target
// disappears half-way the result is false, and the characters already sent are not taken back.
bool TypeText(CDialog& dlg, int id, const QString& text) {
    QWidget* target = KeyTarget(dlg, id);
    if (!Usable(target)) return false;
    target->setFocus(Qt::OtherFocusReason);
    // Typing continues at the end of the text, as after a click there.
    if (auto* edit = dlg.GetEdit(id)) edit->SetSel(-1, -1);
    for (QChar c : text) {
        QWidget* now = KeyTarget(dlg, id);  // an address control moves between fields
        if (!now) return false;
        // Either character sends one Return, so "\r\n" in the text presses it twice.
        const bool enter = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        SendKey(now, KeyOf(c), Qt::NoModifier, enter ? QStringLiteral("\r") : QString(c));
    }
    return true;
}

bool TypeText(CDialog& dlg, int id, const std::string& utf8) {
    return TypeText(dlg, id, ToQ(utf8));
}

bool PressBackspace(CDialog& dlg, int id, int count) {
    // Looked up once, unlike in TypeText: all the backspaces go to the same widget even if the
    // focus moves meanwhile.
    QWidget* target = KeyTarget(dlg, id);
    if (!Usable(target)) return false;
    target->setFocus(Qt::OtherFocusReason);
    if (auto* edit = dlg.GetEdit(id)) edit->SetSel(-1, -1);
    for (int i = 0; i < count; ++i) SendKey(target, Qt::Key_Backspace, Qt::NoModifier, QString());
    return true;
}

bool PasteText(CDialog& dlg, int id, const QString& text) {
    CEdit* edit = dlg.GetEdit(id);
    // Read-only has to be checked here, because no key event is sent that the widget could refuse
    // by itself.
    if (!edit || !Usable(edit->Widget()) || edit->IsReadOnly()) return false;
    edit->SetFocus();
    // Selects the whole text first, so the paste replaces the old content instead of adding to it.
    edit->SetSel(0, -1);
    edit->ReplaceSel(text);
    return true;
}

void PressEnter(CDialog& dlg, int id) {
    QWidget* target = KeyTarget(dlg, id);
    if (!target) return;
    // With id 0 the focus stays where it is, so the key acts on the control the user would be in.
    if (id != 0) target->setFocus(Qt::OtherFocusReason);
    SendKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

void PressEscape(CDialog& dlg, int id) {
    QWidget* target = KeyTarget(dlg, id);
    if (!target) return;
    if (id != 0) target->setFocus(Qt::OtherFocusReason);
    SendKey(target, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B)));
}

std::vector<MenuItemState> PressAltSpace(CDialog& dlg) {
    QWidget* target = KeyTarget(dlg, 0);
    if (!target) return {};
    SendKey(target, Qt::Key_Space, Qt::AltModifier, QStringLiteral(" "));
    // Reads the popup as soon as the key event returns, so the menu must have opened without
    // blocking. No menu gives an empty list.
    return OpenMenuItems();
}

std::vector<MenuItemState> OpenMenuItems() {
    std::vector<MenuItemState> items;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return items;
    for (QAction* action : menu->actions()) {
        MenuItemState item;
        item.separator = action->isSeparator();
        // The command id is kept in the action's data; an action without a number there reports 0.
        item.id = action->data().toInt();
        item.text = StripMnemonic(action->text());
        item.enabled = action->isEnabled();
        item.checked = action->isChecked();
        items.push_back(item);
    }
    return items;
}

bool ChooseFromOpenMenu(int id) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    for (QAction* action : menu->actions()) {
        // A separator or a disabled entry with this id is passed over; if nothing else matches,
        // the menu stays open and the result is false.
        if (!action->isSeparator() && action->data().toInt() == id && action->isEnabled()) {
            // Closed before the trigger, as when a user picks an entry, so that a dialog opened by
            // the command does not come up under a popup that is still active.
            menu->close();
            action->trigger();
            ProcessEvents();  // the choice is delivered queued
            return true;
        }
    }
    return false;
}

void CloseOpenMenu() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

void CloseBox(CDialog& dlg) {
    QWidget* window = dlg.Window();
    if (!window) return;
    QCloseEvent event;
    // Sends the bare event instead of calling close(), which would also hide the window once the
    // event is accepted. What happens to the dialog is left to the window's own handling.
    QCoreApplication::sendEvent(window, &event);
}

bool SelectComboItem(CDialog& dlg, int id, int index) {
    CComboBox* combo = dlg.GetComboBox(id);
    if (!combo || !Usable(combo->Widget())) return false;
    auto* box = static_cast<QComboBox*>(combo->Widget());
    if (index < 0 || index >= box->count()) return false;
    box->setFocus(Qt::OtherFocusReason);
    // Qt emits currentIndexChanged only for a real change, so choosing the index that is already
    // current still returns true but does not emit it.
    box->setCurrentIndex(index);  // as the user's pick: the notification follows
    return true;
}

bool ClickTreeItem(CDialog& dlg, int id, HTREEITEM item) {
    CTreeCtrl* tree = dlg.GetTreeCtrl(id);
    // A null item is refused here because SelectItem would take it as a request to clear the
    // selection.
    if (!tree || !item || !Usable(tree->Widget())) return false;
    tree->Widget()->setFocus(Qt::MouseFocusReason);
    return tree->SelectItem(item);
}

bool DoubleClickTreeItem(CDialog& dlg, int id, HTREEITEM item) {
    CTreeCtrl* tree = dlg.GetTreeCtrl(id);
    if (!tree || !item || !Usable(tree->Widget())) return false;
    tree->Widget()->setFocus(Qt::MouseFocusReason);
    tree->DoubleClickAsUser(item);
    return true;
}

// Walks down one level per text: for {"A", "B"} it looks for "A" at the top level, then for "B"
// among its children. Texts must match exactly, and the first of several equal siblings wins.
HTREEITEM FindTreeItem(CDialog& dlg, int id, const std::vector<QString>& path) {
    CTreeCtrl* tree = dlg.GetTreeCtrl(id);
    if (!tree || path.empty()) return nullptr;
    HTREEITEM level = tree->GetRootItem();
    HTREEITEM found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (HTREEITEM item = level; item; item = tree->GetNextSiblingItem(item)) {
            if (tree->GetItemTextQ(item) == text) {
                found = item;
                break;
            }
        }
        if (!found) return nullptr;
        // GetChildItem fills an item whose children are pending, so the search itself can insert
        // rows. This runs after the last text too, which fills the returned item as well.
        level = tree->GetChildItem(found);
    }
    return found;
}

bool ToggleListCheck(CDialog& dlg, int id, int index) {
    CListCtrl* list = dlg.GetListCtrl(id);
    if (!list || !Usable(list->Widget()) || index < 0 || index >= list->GetItemCount())
        return false;
    list->ToggleCheckAsUser(index);
    return true;
}

bool SelectListRow(CDialog& dlg, int id, int index) {
    // The id may belong to either kind of list; the list control is tried first, then the list
    // box.
    if (CListCtrl* list = dlg.GetListCtrl(id)) {
        if (!Usable(list->Widget()) || index < 0 || index >= list->GetItemCount()) return false;
        list->Widget()->setFocus(Qt::MouseFocusReason);
        list->SetSelectionMark(index);
        return true;
    }
    if (CListBox* box = dlg.GetListBox(id)) {
        if (!Usable(box->Widget()) || index < 0 || index >= box->GetCount()) return false;
        auto* widget = static_cast<QListWidget*>(box->Widget());
        widget->setFocus(Qt::MouseFocusReason);
        widget->setCurrentRow(index);  // as the user's click: the notification follows
        return true;
    }
    return false;
}

void RightClickBackground(CDialog& dlg, const QPoint& clientPos) {
    QWidget* client = dlg.Client();
    if (!client) return;
    QWidget* target = client->childAt(clientPos);
    // childAt finds nothing over bare background, and the client area then receives the event
    // itself.
    if (!target) target = client;
    // The event needs the position in the target's own coordinates: a click at (15, 25) on a child
    // placed at (10, 20) arrives as (5, 5).
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(client, clientPos),
                            client->mapToGlobal(clientPos));
    QCoreApplication::sendEvent(target, &event);
}

std::vector<MenuItemState> OpenPopup(CDialog& dlg, const QString& popupText) {
    int index = -1;
    // An unknown popup text ends here, so the index -1 never reaches UpdateMenuPopup.
    if (!PopupByText(dlg, popupText, &index)) return {};
    return dlg.UpdateMenuPopup(index);
}

namespace {

// The item of a popup within a popup, its popup opened first (so that its
// update handlers run); nullptr when no popup within a popup has it.
QAction* SubmenuAction(QMenu* popup, int id) {
    // Items directly in the popup passed in are not matched; InvokeMenuCommand has already looked
    // at those of the top-level popups.
    for (QAction* action : popup->actions()) {
        QMenu* sub = action->menu();
        if (!sub) continue;
        // Emitted before the items are read, since the handlers may change them. Popups searched
        // without success get the signal too.
        Q_EMIT sub->aboutToShow();
        for (QAction* item : sub->actions())
            if (!item->isSeparator() && !item->menu() && item->data().toInt() == id) return item;
        if (QAction* deeper = SubmenuAction(sub, id)) return deeper;
    }
    return nullptr;
}

}  // namespace

// Searches the items of the top-level popups first, then the nested popups. The first item with
// the id decides: if it is disabled, the search ends with false and no command is sent.
bool InvokeMenuCommand(CDialog& dlg, int id) {
    for (int i = 0; i < dlg.GetMenuPopupCount(); ++i) {
        for (const MenuItemState& item : dlg.UpdateMenuPopup(i)) {
            if (item.separator || item.id != id) continue;
            if (!item.enabled) return false;
            dlg.SendCommand(id);
            return true;
        }
    }
    QMenuBar* bar = dlg.MenuBar();
    if (!bar) return false;
    for (QAction* top : bar->actions()) {
        QMenu* popup = top->menu();
        if (!popup) continue;
        if (QAction* item = SubmenuAction(popup, id)) {
            if (!item->isEnabled()) return false;
            dlg.SendCommand(id);
            return true;
        }
    }
    return false;
}

bool InvokeSystemCommand(CDialog& dlg, int id) {
    for (const MenuItemState& item : dlg.SystemMenuItems()) {
        if (!item.separator && item.id == id) {
            dlg.SendSysCommand(id);
            return true;
        }
    }
    return false;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // What other threads queued before the condition held is on the
        // screen when the caller looks, and the condition still holds then.
        if (done()) {
            // Serving the queue may run calls that change the condition, hence the second check.
            ServeSentCalls();
            if (done()) return true;
        }
        // A last serve and check let a condition met just at the deadline count. A timeout of 0 or
        // less gives up on the first pass, before Qt events are processed; WaitServing, in
        // contrast, waits for ever on a negative one.
        if (timer.elapsed() >= timeoutMs) {
            ServeSentCalls();
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ServeSentCalls();
        QThread::usleep(200);  // a poll step, not a guess at the time needed
    }
}

void ProcessEvents() {
    // Served first, so that Qt events posted by the queued calls are delivered by the two calls
    // below.
    ServeSentCalls();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QImage Render(CDialog& dlg) {
    QWidget* window = dlg.Window();
    // Without a window the image is null, which RenderToFile reports as false.
    return window ? window->grab().toImage() : QImage();
}

bool RenderToFile(CDialog& dlg, const std::string& path) {
    const QImage image = Render(dlg);
    return !image.isNull() && image.save(ToQ(path), "PNG");
}

// ---- CModalScript ----------------------------------------------------------------

CModalScript::CModalScript() {
    // The hook captures this object, so it must stay at its address while the hook is set; the
    // destructor withdraws it.
    SetDialogHook([this](CDialog& dlg, int templateId) { Run(dlg, templateId); });
}

CModalScript::~CModalScript() { SetDialogHook({}); }

// Steps are queued per template and used up one per opening. After On(5, a).On(5, b), the first
// opening of 5 runs a, the second runs b, and a third is cancelled as unexpected.
CModalScript& CModalScript::On(int templateId, Step step) {
    m_steps[templateId].push_back(std::move(step));
    return *this;
}

int CModalScript::Opened(int templateId) const {
    auto it = m_opened.find(templateId);
    return it == m_opened.end() ? 0 : it->second;
}

bool CModalScript::AllStepsRun() const {
    // Used-up queues stay in the map empty, so each is checked. A step leaves its queue before it
    // runs, so this can be true while the last one is still at work; unexpected dialogs do not
    // count here.
    for (const auto& [id, steps] : m_steps)
        if (!steps.empty()) return false;
    return true;
}

void CModalScript::Run(CDialog& dlg, int templateId) {
    // Recorded before the step lookup, so Opened includes dialogs nobody planned for.
    ++m_opened[templateId];
    m_order.push_back(templateId);
    auto it = m_steps.find(templateId);
    if (it == m_steps.end() || it->second.empty()) {
        ++m_unexpected;
        // Cancelled at once, since no user is there to answer and the modal loop would go on
        // waiting.
        dlg.EndDialog(IDCANCEL);
        return;
    }
    // Taken out of the queue before it is called: the step may open another dialog and re-enter
    // Run, which must find the next step and not this one again.
    const Step step = std::move(it->second.front());
    it->second.pop_front();
    step(dlg);
}

}  // namespace fw::test
