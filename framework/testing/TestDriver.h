// Helpers for window tests: act on a running dialog as the user would and
// read what it shows. They run on the user-interface thread, normally from
// the dialog hook (SetDialogHook) or a CModalScript step, and never sleep.
//
//   fw::test::CModalScript script;
//   script.On(154, [](fw::CDialog& d) { fw::test::Click(d, 1006); });
//   script.On(149, [](fw::CDialog& d) { fw::test::TypeText(d, 1125, "12");
//                                        fw::test::Click(d, fw::IDOK); });
//   script.On(154, [](fw::CDialog& d) { fw::test::Click(d, 2); });   // not reached
//
// A step that ends its own dialog (or opens a nested one) returns normally;
// the next step of the same template runs at that template's next opening.
#pragma once

#include "framework/Dialog.h"
#include "framework/TreeCtrl.h"

#include <QImage>
#include <QString>

#include <QPointer>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fw::test {

// A click on a button by ID as the user makes it: nothing when it is
// disabled or hidden. Returns whether the click happened.
bool Click(CDialog& dlg, int id);
// Focuses the control and types text into it key by key, so every key's
// change notification (and input filter) runs. Nothing for a disabled
// control. Returns whether it typed.
bool TypeText(CDialog& dlg, int id, const QString& text);
bool TypeText(CDialog& dlg, int id, const std::string& utf8);
inline bool TypeText(CDialog& dlg, int id, const char* utf8) {
    return TypeText(dlg, id, std::string(utf8));
}
// Backspace pressed count times in the control (caret at the end).
bool PressBackspace(CDialog& dlg, int id, int count = 1);
// Replaces the whole text as a paste would: select all, then the new text
// arrives in one change.
bool PasteText(CDialog& dlg, int id, const QString& text);
// Enter or Escape pressed with the focus in the control (0: in the dialog
// itself), through the same path as the keyboard.
void PressEnter(CDialog& dlg, int id = 0);
void PressEscape(CDialog& dlg, int id = 0);
// Alt+Space: opens the system menu; returns the items of the popup now open.
std::vector<MenuItemState> PressAltSpace(CDialog& dlg);
// The open popup menu (system menu or other), its items; choose one by ID
// (false when absent or disabled); close it without a choice.
std::vector<MenuItemState> OpenMenuItems();
bool ChooseFromOpenMenu(int id);
void CloseOpenMenu();
// The close box.
void CloseBox(CDialog& dlg);

// A user's choice in a drop-down list (sends the selection notification).
bool SelectComboItem(CDialog& dlg, int id, int index);
// A user's click on a tree item (selects it; notification as usual).
bool ClickTreeItem(CDialog& dlg, int id, HTREEITEM item);
bool DoubleClickTreeItem(CDialog& dlg, int id, HTREEITEM item);
// A tree item by the texts of its path from the top level; nullptr if absent.
HTREEITEM FindTreeItem(CDialog& dlg, int id, const std::vector<QString>& path);
// A user's click on a list-view row's check box.
bool ToggleListCheck(CDialog& dlg, int id, int index);
// A user's click on a list-view row or list-box line (selects it).
bool SelectListRow(CDialog& dlg, int id, int index);
// A right click on the dialog's background (opens the system menu).
void RightClickBackground(CDialog& dlg, const QPoint& clientPos = QPoint(1, 1));

// The menu-bar popup with this text ("Соединение"), as when it opens:
// command-update handlers run; returns its items. Empty when absent.
std::vector<MenuItemState> OpenPopup(CDialog& dlg, const QString& popupText);
// Chooses a menu item by command ID as the user would: its popup's update
// handlers run first, and a disabled item does nothing. Returns whether the
// command was sent.
bool InvokeMenuCommand(CDialog& dlg, int id);
// Chooses an item of the system menu (appended items or SC_CLOSE).
bool InvokeSystemCommand(CDialog& dlg, int id);

// Runs the event loop until done() or the timeout; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Processes pending events once (posted calls, timers that are due).
void ProcessEvents();

// The window as drawn now.
QImage Render(CDialog& dlg);
bool RenderToFile(CDialog& dlg, const std::string& path);

// Scripted steps for nested modal runs: each opening of a template runs the
// next step queued for it. Installs itself as the dialog hook while it
// lives. A template with no step left is ended with IDCANCEL and counted as
// unexpected.
class CModalScript {
public:
    CModalScript();
    ~CModalScript();
    CModalScript(const CModalScript&) = delete;
    CModalScript& operator=(const CModalScript&) = delete;

    using Step = std::function<void(CDialog&)>;
    CModalScript& On(int templateId, Step step);

    int Opened(int templateId) const;  // how often it opened
    int Unexpected() const { return m_unexpected; }
    bool AllStepsRun() const;
    std::vector<int> OpenOrder() const { return m_order; }

private:
    void Run(CDialog& dlg, int templateId);
    std::map<int, std::deque<Step>> m_steps;
    std::map<int, int> m_opened;
    std::vector<int> m_order;
    int m_unexpected = 0;
};

}  // namespace fw::test
