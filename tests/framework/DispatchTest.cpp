// The message table: commands, text changes, Enter, selection changes,
// double-clicks, menus with command-update handlers, the system menu, and
// the dialog's defaults for Enter, Escape and the close box.
#include "TestTemplates.h"

#include "framework/EditControls.h"
#include "framework/ListControls.h"
#include "framework/Resources.h"
#include "framework/TreeCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

namespace fwtest {
namespace {

using namespace fw;
namespace t = fw::test;

using Dispatch = DialogTest;

TEST_F(Dispatch, ClicksReachTheirHandlersAndDisabledButtonsDoNothing) {
    CDialog dlg(kMainTemplate);
    std::vector<int> log;
    // Handlers are mapped by control id before the run; the table belongs to the dialog object,
    // not to its window.
    dlg.MapCommand(kDoButton, [&] { log.push_back(kDoButton); });
    dlg.MapCommand(kDisabledButton, [&] { log.push_back(kDisabledButton); });
    const int result = RunWith(dlg, [&](CDialog& d) {
        // Click reports whether the control could take the click. It returns false for a disabled
        // or a hidden button, and no handler runs then.
        EXPECT_TRUE(t::Click(d, kDoButton));
        EXPECT_FALSE(t::Click(d, kDisabledButton));
        d.EnableDlgItem(kDisabledButton, true);
        EXPECT_TRUE(t::Click(d, kDisabledButton));
        d.ShowDlgItem(kDoButton, false);
        EXPECT_FALSE(t::Click(d, kDoButton));  // hidden
        EXPECT_TRUE(t::Click(d, IDOK));        // no handler: OnOK ends the dialog
    });
    EXPECT_EQ(result, IDOK);
    // Each button was clicked twice but logged once, which shows that the refused clicks never
    // reached the handlers.
    EXPECT_EQ(log, (std::vector<int>{kDoButton, kDisabledButton}));
}

TEST_F(Dispatch, CheckBoxTogglesItselfRadioButtonsDoNot) {
    CDialog dlg(kMainTemplate);
    std::vector<int> checksSeen;
    int radioClicks = 0;
    // The box changes its state before the command is sent, so the handler reads the new value:
    // checked after the first click, unchecked after the second.
    dlg.MapCommand(kCheck, [&] { checksSeen.push_back(dlg.IsDlgButtonChecked(kCheck)); });
    // A radio button leaves its group to the program, so the handler has to set one button and
    // clear the other itself.
    dlg.MapCommand(kRadio1, [&] {
        ++radioClicks;
        dlg.CheckDlgButton(kRadio1, BST_CHECKED);
        dlg.CheckDlgButton(kRadio2, BST_UNCHECKED);
    });
    RunWith(dlg, [&](CDialog& d) {
        t::Click(d, kCheck);
        t::Click(d, kCheck);
        t::Click(d, kRadio2);  // no handler: stays as the dialog left it
        EXPECT_EQ(d.IsDlgButtonChecked(kRadio2), BST_UNCHECKED);
        t::Click(d, kRadio1);
        EXPECT_EQ(d.IsDlgButtonChecked(kRadio1), BST_CHECKED);
        d.CheckDlgButton(kCheck, BST_CHECKED);  // sets, sends nothing
        d.EndDialog(IDOK);
    });
    // Two entries, not three: the CheckDlgButton call near the end of the run set the box without
    // sending a command.
    EXPECT_EQ(checksSeen, (std::vector<int>{BST_CHECKED, BST_UNCHECKED}));
    EXPECT_EQ(radioClicks, 1);
}

TEST_F(Dispatch, EveryTypedCharacterAndEverySetTextIsAChange) {
    CDialog dlg(kMainTemplate);
    std::vector<std::string> seen;
    // The handler reads the field while the change is being announced, so the log shows that the
    // new text is already in place at that moment.
    dlg.MapChange(kEdit, [&] { seen.push_back(dlg.GetDlgItemText(kEdit)); });
    RunWith(dlg, [&](CDialog& d) {
        t::TypeText(d, kEdit, "Аб1");
        d.SetDlgItemText(kEdit, "x");
        d.SetDlgItemText(kEdit, "x");  // the same text is still a change, as on Windows
        t::PressBackspace(d, kEdit);
        d.EndDialog(IDOK);
    });
    // Three typed characters give three growing texts, the two SetDlgItemText calls give "x"
    // twice, and Backspace gives the empty text.
    EXPECT_EQ(seen, (std::vector<std::string>{"А", "Аб", "Аб1", "x", "x", ""}));
}

TEST_F(Dispatch, RichEditAnnouncesOnlyWhatItsEventMaskAsks) {
    CDialog dlg(kMainTemplate);
    int changes = 0, enters = 0;
    dlg.MapChange(kValueField, [&] { ++changes; });
    dlg.MapEnterKey(kValueField, [&] { ++enters; });
    RunWith(dlg, [&](CDialog& d) {
        t::TypeText(d, kValueField, "12");
        t::PressEnter(d, kValueField);
        // Until an event mask is set, the rich edit sends neither changes nor Enter, even though
        // handlers are mapped.
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(enters, 0);
        // ENM_CHANGE turns on the change notices and ENM_KEYEVENTS the Enter handler; from here on
        // both counters may move.
        d.GetRichEdit(kValueField)->SetEventMask(ENM_CHANGE | ENM_KEYEVENTS);
        d.SetDlgItemText(kValueField, "");
        t::TypeText(d, kValueField, "34");
        // Clearing the text counts as one change and the two typed characters as two more, 3 in
        // all.
        EXPECT_EQ(changes, 3);
        t::PressEnter(d, kValueField);
        EXPECT_EQ(enters, 1);
        // A multi-line rich edit takes the line break itself.
        EXPECT_EQ(d.GetDlgItemText(kValueField), "34\r\n");
        EXPECT_TRUE(d.IsWindow());
        d.EndDialog(IDOK);
    });
}

TEST_F(Dispatch, EnterInASingleLineFieldPressesTheDefaultButton) {
    CDialog dlg(kMainTemplate);
    int enters = 0, oks = 0;
    dlg.MapEnterKey(kEdit, [&] { ++enters; });
    dlg.MapCommand(IDOK, [&] { ++oks; });
    RunWith(dlg, [&](CDialog& d) {
        t::PressEnter(d, kEdit);
        // One Enter does both things: it calls the field's own Enter handler and presses the
        // default button.
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(oks, 1);
        d.EnableDlgItem(IDOK, false);
        t::PressEnter(d, kEdit);  // a disabled default button does nothing
        EXPECT_EQ(oks, 1);
        // A focused push button acts instead of the default one.
        int done = 0;
        // The message table may grow while the dialog is running; the new handler works for the
        // very next key.
        d.MapCommand(kDoButton, [&] { ++done; });
        t::PressEnter(d, kDoButton);
        // With the default button still disabled, this count can only come from the focused button
        // itself.
        EXPECT_EQ(done, 1);
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(Dispatch, EscapeAndCloseBoxCancel) {
    struct Way {
        const char* name;
        std::function<void(CDialog&)> close;
    };
    // Every way gets a fresh dialog, since each of them ends the run. None of the callbacks calls
    // EndDialog, so the IDCANCEL result comes from the dialog's default behaviour.
    const Way ways[] = {
        {"Escape", [](CDialog& d) { t::PressEscape(d, kEdit); }},
        {"close box", [](CDialog& d) { t::CloseBox(d); }},
        {"system menu", [](CDialog& d) { t::InvokeSystemCommand(d, SC_CLOSE); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CDialog dlg(kMainTemplate);
        EXPECT_EQ(RunWith(dlg, way.close), IDCANCEL);
    }
}

// A window that, like the main window, does not close on Escape and keeps
// its own note of the key.
class NoEscapeDialog : public CDialog {
public:
    NoEscapeDialog() : CDialog(kMainTemplate) {}
    int escapes = 0, closes = 0, sysCommands = 0, lastSys = 0;
    bool eatF5 = true;
    int f5 = 0;

protected:
    // Returning true eats the key, false lets it go on. Escape is counted but passed on, so it
    // still reaches OnEscapeKey; F5 stops here as long as eatF5 is set.
    bool PreTranslateKey(int key, Qt::KeyboardModifiers, bool) override {
        if (key == Qt::Key_Escape) ++escapes;
        if (key == Qt::Key_F5 && eatF5) {
            ++f5;
            return true;
        }
        return false;
    }
    // The empty body replaces the default, which would cancel the dialog.
    void OnEscapeKey() override {}
    // The base call does the actual closing; without it the close box would only be counted and
    // the run would not end.
    void OnClose() override {
        ++closes;
        CDialog::OnClose();
    }
    // The base class handles SC_CLOSE by closing and ignores ids the window added itself, so every
    // id is handed on after it is noted.
    void OnSysCommand(int id) override {
        ++sysCommands;
        lastSys = id;
        CDialog::OnSysCommand(id);
    }
};

TEST_F(Dispatch, WindowsOverrideEscapeAndSeeKeysFirst) {
    NoEscapeDialog dlg;
    const int result = RunWith(dlg, [&](CDialog& d) {
        t::PressEscape(d, kEdit);
        // The 0 stands in place of a control id; this key press goes through the same path and is
        // counted too.
        t::PressEscape(d, 0);
        EXPECT_TRUE(d.IsWindow());
        EXPECT_EQ(dlg.escapes, 2);
        t::CloseBox(d);  // the close box still closes
    });
    EXPECT_EQ(result, IDCANCEL);
    // Only the close box came through OnClose, so the two Escape presses did not take that route.
    EXPECT_EQ(dlg.closes, 1);
}

TEST_F(Dispatch, SystemMenuHoldsCloseAndTheAppendedItems) {
    NoEscapeDialog dlg;
    // The items are appended before the window exists and must show up in the menu once it runs.
    // They follow the close item in the order they were added.
    dlg.AppendSystemMenuSeparator();
    dlg.AppendSystemMenuItem(16, LoadString(101));
    const int result = RunWith(dlg, [&](CDialog& d) {
        EXPECT_TRUE(d.HasSystemMenu());
        const auto items = t::PressAltSpace(d);
        // The close item, the separator and the appended item make three. The size is asserted
        // because the entries are indexed next.
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].id, SC_CLOSE);
        EXPECT_EQ(items[0].text, QString::fromUtf8("Закрыть"));
        EXPECT_TRUE(items[1].separator);
        EXPECT_EQ(items[2].id, 16);
        EXPECT_EQ(items[2].text, "About TALVIK...");
        EXPECT_TRUE(t::ChooseFromOpenMenu(16));
        EXPECT_EQ(dlg.lastSys, 16);
        EXPECT_TRUE(d.IsWindow());  // an item of the window's own: default does nothing

        // A right click on the background (or a label on it) opens it too.
        t::RightClickBackground(d, d.GetDlgItem(kLabel)->GetWindowRect().center());
        EXPECT_EQ(t::OpenMenuItems().size(), 3u);
        EXPECT_TRUE(t::ChooseFromOpenMenu(SC_CLOSE));
    });
    EXPECT_EQ(result, IDCANCEL);
    // Choosing item 16 and then SC_CLOSE makes two calls. The second one also ends the run, which
    // is why the callback has no EndDialog.
    EXPECT_EQ(dlg.sysCommands, 2);
    EXPECT_EQ(dlg.lastSys, SC_CLOSE);
}

TEST_F(Dispatch, PreTranslateKeyCanEatAKey) {
    NoEscapeDialog dlg;
    RunWith(dlg, [&](CDialog& d) {
        d.GotoDlgCtrl(kEdit);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the counter can be checked at once. The
        // event goes to the edit control, yet the dialog's PreTranslateKey sees it first.
        QCoreApplication::sendEvent(d.GetDlgItem(kEdit)->Widget(), &press);
        EXPECT_EQ(dlg.f5, 1);
        d.EndDialog(IDOK);
    });
}

TEST_F(Dispatch, SelectionChangesOfListsAndTrees) {
    CDialog dlg(kMainTemplate);
    std::vector<int> comboSel;
    int treeChanges = 0, doubleClicks = 0;
    // The handler asks the combo for its selection during the notice, so the new index must
    // already be set when the handler runs.
    dlg.MapSelChange(kCombo, [&] { comboSel.push_back(dlg.GetComboBox(kCombo)->GetCurSel()); });
    dlg.MapSelChange(kTree, [&] { ++treeChanges; });
    dlg.MapDoubleClick(kTree, [&] { ++doubleClicks; });
    RunWith(dlg, [&](CDialog& d) {
        CComboBox* combo = d.GetComboBox(kCombo);
        for (const char* s : {"1 м3", "0.1 м3", "0.01 м3"}) combo->AddString(s);
        EXPECT_EQ(combo->GetCurSel(), CB_ERR);  // adding selects nothing
        combo->SetCurSel(1);                    // the program's choice is not announced
        // This is the one choice made as a user would make it, and so the only one that lands in
        // comboSel; the SetCurSel calls around it stay silent.
        t::SelectComboItem(d, kCombo, 2);
        // Index -1 clears the selection, and the text of the box becomes empty with it.
        combo->SetCurSel(-1);
        EXPECT_EQ(combo->GetCurSel(), CB_ERR);
        EXPECT_EQ(combo->GetWindowText(), "");

        CTreeCtrl* tree = d.GetTreeCtrl(kTree);
        HTREEITEM root = tree->InsertItem("Все узлы", 0, 1);
        HTREEITEM node = tree->InsertItem("Узел", 2, 3, root);
        tree->SelectItem(node);  // a tree announces every selection
        t::ClickTreeItem(d, kTree, root);
        t::DoubleClickTreeItem(d, kTree, root);
        // SelectItem on the node is the first change and the click on the root the second. The
        // double click hits the root when it is already selected and adds none.
        EXPECT_EQ(treeChanges, 2);
        EXPECT_EQ(doubleClicks, 1);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(comboSel, std::vector<int>{2});
}

TEST_F(Dispatch, MenuCommandsAndCommandUpdateHandlers) {
    CDialog dlg(kMainTemplate);
    bool openAllowed = false;
    std::vector<int> commands;
    int updates = 0;
    // An update rule sets the look of an item just before it is shown. This one reads openAllowed
    // each time, so the flag can change between two openings.
    dlg.MapUpdateCommand(kCmdOpen, [&](CCmdUI& ui) {
        ++updates;
        ui.Enable(openAllowed);
    });
    dlg.MapUpdateCommand(kCmdClose, [&](CCmdUI& ui) { ui.SetCheck(1); });
    dlg.MapCommand(kCmdOpen, [&] { commands.push_back(kCmdOpen); });
    dlg.MapCommand(kCmdSub, [&] { commands.push_back(kCmdSub); });
    dlg.MapCommand(kCmdAbout, [&] { commands.push_back(kCmdAbout); });
    RunWith(dlg, [&](CDialog& d) {
        ASSERT_EQ(d.GetMenuPopupCount(), 2);
        // The popup is found by its title, written here without the mnemonic '&' and further down
        // with it.
        auto items = t::OpenPopup(d, "Файл");
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[0].id, kCmdOpen);
        EXPECT_EQ(items[0].text, QString::fromUtf8("Открыть..."));
        EXPECT_FALSE(items[0].enabled);
        EXPECT_TRUE(items[1].separator);
        // The rule for this item only sets the check mark; an item whose rule says nothing about
        // enabling stays enabled.
        EXPECT_TRUE(items[2].enabled);
        EXPECT_TRUE(items[2].checked);
        EXPECT_FALSE(t::InvokeMenuCommand(d, kCmdOpen));  // grey: nothing happens
        openAllowed = true;
        items = t::OpenPopup(d, "&Файл");  // rules run on every opening
        EXPECT_TRUE(items[0].enabled);
        EXPECT_TRUE(t::InvokeMenuCommand(d, kCmdOpen));
        EXPECT_TRUE(t::InvokeMenuCommand(d, kCmdAbout));
        // An id that no menu item has counts as not enabled.
        EXPECT_FALSE(d.IsMenuItemEnabled(4242));
        // Opening the real popup runs the rules as well.
        QMenu* popup = d.MenuBar()->actions().at(0)->menu();
        // The rule has already run several times through the helpers, so the test compares with a
        // stored count instead of a fixed number.
        const int before = updates;
        // Emitting the signal runs what is connected to it without showing a popup that would then
        // have to be closed.
        emit popup->aboutToShow();
        EXPECT_EQ(updates, before + 1);
        d.EndDialog(IDOK);
    });
    // The first try at the open command, made while it was grey, left no entry, so the command
    // appears once.
    EXPECT_EQ(commands, (std::vector<int>{kCmdOpen, kCmdAbout}));
}

// Lifecycle overridables in their order.
class LifecycleDialog : public CDialog {
public:
    // With endEarly set, the dialog ends itself in OnInitDialog with the result 77, before it is
    // ever shown.
    explicit LifecycleDialog(bool endEarly) : CDialog(kMainTemplate), m_endEarly(endEarly) {}
    std::vector<std::string> log;
    std::string textAtDestroy;

protected:
    // The controls exist by the time this runs, so their texts can be set here and are in place
    // when the window appears.
    bool OnInitDialog() override {
        log.push_back("init");
        SetDlgItemText(kEdit, "начало");
        if (m_endEarly) EndDialog(77);
        return true;
    }
    void OnShowWindow(bool show) override { log.push_back(show ? "show" : "hide"); }
    // Runs before the controls are deleted. This is the last point at which their contents can be
    // saved; after the run the getters return neutral values.
    void OnDestroy() override {
        log.push_back("destroy");
        textAtDestroy = GetDlgItemText(kEdit);  // the controls still exist
    }

private:
    bool m_endEarly;
};

// The paint hook draws over the dialog's background.
class PaintingDialog : public CDialog {
public:
    PaintingDialog() : CDialog(kMainTemplate) {}
    int paints = 0;

protected:
    // The painter's origin is the corner of the client area, so the red square covers pixels 0 to
    // 2 there, below any menu bar.
    void OnPaint(QPainter& painter) override {
        ++paints;
        painter.fillRect(QRect(0, 0, 3, 3), Qt::red);
    }
};

TEST_F(Dispatch, PaintHookDrawsOnTheClientArea) {
    PaintingDialog dlg;
    RunWith(dlg, [&](CDialog& d) {
        const QImage image = t::Render(d);
        // Qt decides how often it repaints, so only a minimum is checked.
        EXPECT_GT(dlg.paints, 0);
        // The image shows the whole window including the menu bar, so the client's y is added to
        // reach pixel (1, 1) of the red square.
        EXPECT_EQ(image.pixelColor(1, d.Client()->y() + 1), QColor(Qt::red));
        d.EndDialog(IDOK);
    });
}

TEST_F(Dispatch, InitShowDestroyInOrder) {
    LifecycleDialog dlg(false);
    bool hooked = false;
    const int result = RunWith(dlg, [&](CDialog& d) {
        // Proves that the callback ran at all; otherwise the checks inside it could be skipped
        // without a failure.
        hooked = true;
        EXPECT_EQ(d.GetDlgItemText(kEdit), "начало");
        d.EndDialog(5);
    });
    EXPECT_TRUE(hooked);
    EXPECT_EQ(result, 5);
    // The window is hidden before OnDestroy is called, so a handler that needs a visible window
    // must not wait for the last step.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"init", "show", "hide", "destroy"}));
    EXPECT_EQ(dlg.textAtDestroy, "начало");
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_EQ(dlg.GetDlgItemText(kEdit), "");  // no window: neutral values
}

TEST_F(Dispatch, EndingInInitDialogNeverShowsTheWindow) {
    LifecycleDialog dlg(true);
    t::CModalScript script;  // no step: a hook call would count as unexpected
    EXPECT_EQ(dlg.DoModal(), 77);
    EXPECT_EQ(script.Opened(kMainTemplate), 0);
    // Neither "show" nor "hide" is logged for a window that never appeared, but "destroy" still
    // comes, so cleanup placed there also runs after an early end.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"init", "destroy"}));
}

TEST_F(Dispatch, ADialogRunsAgainWithItsMessageTable) {
    CDialog dlg(kMainTemplate);
    int clicks = 0;
    dlg.MapCommand(kDoButton, [&] { ++clicks; });
    // The handler was mapped once, before the loop. Both runs use it, while window and controls
    // are built anew each time.
    for (int run = 0; run < 2; ++run) {
        const int result = RunWith(dlg, [&](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(kEdit), "");  // fresh controls each run
            d.SetDlgItemText(kEdit, "x");
            t::Click(d, kDoButton);
            t::Click(d, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace fwtest
