// What the main window does when the user acts: writes by button and Enter,
// the job frame, the polling box and its setting, the menu rules, Escape.
#include "tests/support/window/MainWindowHarness.h"

#include "abi/MessageKinds.h"
#include "base/Profile.h"
#include "framework/Control.h"
#include "framework/EditControls.h"
#include "framework/testing/TestDriver.h"
#include "mainwnd/FieldTable.h"
#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeRecord.h"
#include "res/ResourceIds.h"
#include "tests/support/ChosenMeter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using namespace res::maindlg;
using namespace test_support;
using std::chrono::milliseconds;

namespace {

// The writes the meter received for one parameter.
std::vector<std::vector<uint8_t>> WritesOf(const ScriptedMeter& meter, uint16_t param) {
    // Keeps the order in which the writes arrived and does not merge repeats, so the size of the
    // result tells how often the parameter was written.
    std::vector<std::vector<uint8_t>> out;
    for (const auto& [p, value] : meter.Writes())
        if (p == param) out.push_back(value);
    return out;
}

// A missing item is reported as a failure of its own. Without that, the false returned here would
// let an EXPECT_FALSE pass for an item that is not in the menu at all. ADD_FAILURE is used because
// a fatal assertion cannot stand in a function that returns a value.
bool ItemEnabled(const std::vector<fw::MenuItemState>& items, int id) {
    for (const fw::MenuItemState& item : items)
        if (item.id == id) return item.enabled;
    ADD_FAILURE() << "menu item " << id << " missing";
    return false;
}

// A zero timeout turns the wait into a plain question, so it can be asked again and again inside
// WaitUntil while the window goes on serving its events.
bool Blocked(const ScriptedTransport& t) { return t.WaitUntilBlocked(milliseconds(0)); }

// Builds the result of a connect that also delivers a link state message: 1 for a line that is up,
// 0 for one that is not. It has to be queued before the search that opens the line.
ScriptedStatus ConnectReporting(int32_t linkState) {
    ScriptedStatus status;
    status.message = ScriptedMessage{"", kMsgLinkState, linkState};
    return status;
}

TEST(MainWindowCommands, EachWriteButtonWritesItsFieldsValue) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);  // below 21: no time stamp before a write
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // The flow fields are typed in m³/h and sent in l/s: "36" is 36 / 3.6 = 10.0. The
        // comparator values are multiplied in double and narrowed to float once, so that the
        // expected bytes are rounded at the same point. The display filter takes two bytes, as 300
        // does not fit into one.
        const struct {
            int field, button;
            uint16_t param;
            const char* text;
            std::vector<uint8_t> sent;
        } cases[] = {
            {IDC_NET_ADDRESS, IDC_WRITE_NET_ADDRESS, 7, "1", {1}},
            {IDC_DEAD_ZONE, IDC_WRITE_DEAD_ZONE, 4, "36", FloatBytes(10.0f)},
            {IDC_COMPARATOR1, IDC_WRITE_COMPARATOR1, 44, "3.6",
             FloatBytes(static_cast<float>(3.6 * 0.2777777777777778))},
            {IDC_COMPARATOR2, IDC_WRITE_COMPARATOR2, 43, "7.2",
             FloatBytes(static_cast<float>(7.2 * 0.2777777777777778))},
            {IDC_DISPLAY_TIME, IDC_WRITE_DISPLAY_TIME, 40, "25", {25}},
            {IDC_DISPLAY_FILTER, IDC_WRITE_DISPLAY_FILTER, 41, "300", U16Bytes(300)},
        };
        for (const auto& c : cases) {
            fw::test::PasteText(dlg, c.field, c.text);
            ASSERT_TRUE(fw::test::Click(dlg, c.button)) << c.button;
            // The write is done by a job that outlasts the click. Waiting for its end comes before
            // looking at the meter, and also before the next case, since the other write buttons
            // are disabled while a job runs.
            h.WaitForJobEnd(dlg);
            const auto writes = WritesOf(h.meter, c.param);
            ASSERT_EQ(writes.size(), 1u) << c.param;
            EXPECT_EQ(writes[0], c.sent) << c.param;
        }
        EXPECT_TRUE(h.Boxes().empty());
    });
}

TEST(MainWindowCommands, EnterInAFieldWritesEvenWhenItsButtonIsGrey) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    h.meter.SetError(7, 1);  // the address is refused: button 1023 greyed
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // A refused read greys the button but leaves the field usable, and that is the state in
        // which Enter is tried below.
        ASSERT_FALSE(Enabled(dlg, IDC_WRITE_NET_ADDRESS));
        ASSERT_TRUE(Enabled(dlg, IDC_NET_ADDRESS));
        EXPECT_FALSE(fw::test::Click(dlg, IDC_WRITE_NET_ADDRESS));  // a grey button does nothing
        // The refusal is lifted so that the write itself can succeed; the button has already been
        // found grey.
        h.meter.ClearError(7);
        fw::test::PasteText(dlg, IDC_NET_ADDRESS, "5");
        fw::test::PressEnter(dlg, IDC_NET_ADDRESS);
        h.WaitForJobEnd(dlg);
        ASSERT_EQ(WritesOf(h.meter, 7).size(), 1u);
        EXPECT_EQ(WritesOf(h.meter, 7)[0], std::vector<uint8_t>{5});
        // The line break that Enter put into the field is filtered away.
        EXPECT_EQ(Text(dlg, IDC_NET_ADDRESS), "5");
        // A successful address write is taken over in two places: the value store, and the profile
        // entry from which the next start takes its address.
        EXPECT_EQ(dlg.GetValueStore().NetAddress(), 5);
        EXPECT_EQ(fw::GetProfileInt("Vortak", "LastNetNum", 0), 5);
    });
}

TEST(MainWindowCommands, EnterInEverySixFieldsMatchesItsButton) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // Walks the program's own table, so a button added there is tested without a change here.
        // Nothing is typed: the fields hold what the search has read, and each Enter must give
        // exactly one write for its parameter.
        for (const mainwnd::WriteButton& b : mainwnd::kWriteButtons) {
            fw::test::PressEnter(dlg, b.fieldId);
            h.WaitForJobEnd(dlg);
            EXPECT_EQ(WritesOf(h.meter, static_cast<uint16_t>(b.param)).size(), 1u) << b.fieldId;
        }
    });
}

// Enter with the caret anywhere in the field writes the whole text and leaves
// it as it was: only the line break the key inserts is filtered away.
TEST(MainWindowCommands, EnterKeepsTheTextWhereverTheCaretIs) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        fw::test::PasteText(dlg, IDC_DISPLAY_TIME, "42");
        // Puts the caret before the first character. An unfiltered line break would land in front
        // of the 42, not behind it.
        dlg.GetEdit(IDC_DISPLAY_TIME)->SetSel(0, 0);
        fw::test::PressEnter(dlg, IDC_DISPLAY_TIME);
        h.WaitForJobEnd(dlg);
        EXPECT_EQ(Text(dlg, IDC_DISPLAY_TIME), "42");
        ASSERT_EQ(WritesOf(h.meter, 40).size(), 1u);
        EXPECT_EQ(WritesOf(h.meter, 40)[0], std::vector<uint8_t>{42});

        // This field is checked for its text and for the absence of boxes, not for a write. The
        // caret stands between 7 and 2, so a line break left in place would split the number.
        fw::test::PasteText(dlg, IDC_UPPER_LIMIT, "72.5");
        dlg.GetEdit(IDC_UPPER_LIMIT)->SetSel(1, 1);
        fw::test::PressEnter(dlg, IDC_UPPER_LIMIT);
        EXPECT_EQ(Text(dlg, IDC_UPPER_LIMIT), "72.5");
        EXPECT_TRUE(h.Boxes().empty());
    });
}

TEST(MainWindowCommands, AWriteWhileBusyStopsTheJobAndTheNextPressWrites) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // The reply holds the next exchange until Abort is called, which keeps the job running for
        // as long as the test needs. It is queued after the search, which would otherwise use it
        // up.
        h.transport.QueueReply(ScriptedReply::BlockUntilAbort());
        ASSERT_TRUE(fw::test::Click(dlg, IDC_WRITE_DEAD_ZONE));
        // Both conditions are needed before the window's state is read: the exchange has to be
        // held in the transport, and timer 4 has to be off.
        ASSERT_TRUE(
            fw::test::WaitUntil([&] { return Blocked(h.transport) && !dlg.IsTimerRunning(4); }));
        EXPECT_EQ(Text(dlg, IDC_WRITE_DEAD_ZONE), "X");     // the trigger marks the running job
        EXPECT_FALSE(Enabled(dlg, IDC_WRITE_NET_ADDRESS));  // the rest is disabled for the job
        // The held exchange has already been counted. An equal count after the stop therefore
        // means that neither a repeat nor a follow-up request was sent.
        const std::size_t before = h.transport.ExchangeCount();

        // The button stays enabled for the running job: a second press stops it.
        ASSERT_TRUE(fw::test::Click(dlg, IDC_WRITE_DEAD_ZONE));
        h.WaitForJobEnd(dlg);
        EXPECT_EQ(h.transport.Count("Abort"), 1);
        EXPECT_EQ(h.transport.ExchangeCount(), before);  // nothing else was sent
        EXPECT_TRUE(WritesOf(h.meter, 4).empty());
        EXPECT_TRUE(h.Boxes().empty());  // stopped quietly

        // With the stopped job out of the way the same button writes again, and this time the
        // meter answers normally, as the one blocking reply has been used.
        ASSERT_TRUE(fw::test::Click(dlg, IDC_WRITE_DEAD_ZONE));
        h.WaitForJobEnd(dlg);
        EXPECT_EQ(WritesOf(h.meter, 4).size(), 1u);
    });
}

TEST(MainWindowCommands, StopProcessMenuStopsOnlyARunningJob) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        auto items = fw::test::OpenPopup(dlg, "Соединение");
        EXPECT_FALSE(ItemEnabled(items, res::ID_STOP_PROCESS));
        // Choosing a greyed item is expected to report false and leave the transport alone; the
        // count of Abort calls confirms the second part.
        EXPECT_FALSE(fw::test::InvokeMenuCommand(dlg, res::ID_STOP_PROCESS));
        EXPECT_EQ(h.transport.Count("Abort"), 0);

        h.transport.QueueReply(ScriptedReply::BlockUntilAbort());
        dlg.WriteParameter(40, 0);
        ASSERT_TRUE(fw::test::WaitUntil([&] { return Blocked(h.transport); }));
        // The popup is opened again because the list holds the item states of the moment it was
        // opened. The earlier list would still show the item as disabled.
        items = fw::test::OpenPopup(dlg, "Соединение");
        EXPECT_TRUE(ItemEnabled(items, res::ID_STOP_PROCESS));
        EXPECT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_STOP_PROCESS));
        h.WaitForJobEnd(dlg);
        EXPECT_EQ(h.transport.Count("Abort"), 1);
    });
}

TEST(MainWindowCommands, RemoteModemItemIsGreyAfterADeviceWasFoundOrWhileBusy) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    h.Run([&](TestMainDlg& dlg) {
        EXPECT_TRUE(ItemEnabled(fw::test::OpenPopup(dlg, "Сервис"), res::ID_REMOTE_MODEM));
        // The search is held at its first exchange, so the window is busy while no device has been
        // found yet. That separates the busy rule from the device rule checked at the end.
        h.transport.QueueReply(ScriptedReply::BlockUntilAbort());
        dlg.StartDeviceSearch();
        ASSERT_TRUE(fw::test::WaitUntil([&] { return Blocked(h.transport); }));
        EXPECT_FALSE(ItemEnabled(fw::test::OpenPopup(dlg, "Сервис"), res::ID_REMOTE_MODEM));
        dlg.StopProcess();
        h.WaitForJobEnd(dlg);
        // The stopped search found nothing and the window is idle, so neither reason for greying
        // the item applies any more.
        EXPECT_TRUE(ItemEnabled(fw::test::OpenPopup(dlg, "Сервис"), res::ID_REMOTE_MODEM));
        h.Search(dlg);
        ASSERT_EQ(dlg.DeviceFound, 1);
        EXPECT_FALSE(ItemEnabled(fw::test::OpenPopup(dlg, "Сервис"), res::ID_REMOTE_MODEM));
    });
}

TEST(MainWindowCommands, BreakConnectionNeedsAModemLineThatIsUp) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    h.Run([&](TestMainDlg& dlg) {
        // A direct line, even with a link state reported: grey.
        h.transport.QueueConnect(ConnectReporting(1));
        h.Search(dlg);
        EXPECT_FALSE(ItemEnabled(fw::test::OpenPopup(dlg, "Соединение"), res::ID_BREAK_CONNECTION));

        // A modem node: the line state decides.
        testsupport::ChooseModemMeter(dlg);
        h.transport.QueueConnect(ConnectReporting(0));
        h.Search(dlg);
        EXPECT_FALSE(ItemEnabled(fw::test::OpenPopup(dlg, "Соединение"), res::ID_BREAK_CONNECTION));
        // NeedConnect makes the next search open the line anew and so use the queued connect.
        // LinkState is set to 0 first, so the item can become enabled only through the state that
        // this connect reports.
        dlg.NeedConnect = true;
        dlg.LinkState = 0;
        h.transport.QueueConnect(ConnectReporting(1));
        h.Search(dlg);
        EXPECT_TRUE(ItemEnabled(fw::test::OpenPopup(dlg, "Соединение"), res::ID_BREAK_CONNECTION));

        // Hanging up greys the fields whatever it gives, and the item again.
        ASSERT_TRUE(Enabled(dlg, IDC_NET_ADDRESS));
        // Closing the port is made to fail. The command still counts as carried out, and the
        // fields must go grey just as after a clean hang-up.
        h.transport.SetClose(ScriptedStatus(1, "Порт занят"));
        EXPECT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_BREAK_CONNECTION));
        EXPECT_FALSE(Enabled(dlg, IDC_NET_ADDRESS));
        EXPECT_FALSE(Enabled(dlg, IDC_WRITE_NET_ADDRESS));
        EXPECT_FALSE(ItemEnabled(fw::test::OpenPopup(dlg, "Соединение"), res::ID_BREAK_CONNECTION));
    });
}

TEST(MainWindowCommands, AlwaysEnabledMenuItems) {
    MainWindowHarness h;
    // No search is run and no meter is loaded, so the items are seen in the state of a window that
    // has just started.
    h.Run([&](TestMainDlg& dlg) {
        const auto connection = fw::test::OpenPopup(dlg, "Соединение");
        EXPECT_TRUE(ItemEnabled(connection, res::ID_CHANNEL_SETTINGS));
        EXPECT_TRUE(ItemEnabled(connection, res::ID_NODE_BASE));
        EXPECT_TRUE(ItemEnabled(fw::test::OpenPopup(dlg, "?"), res::ID_AGREEMENT));
    });
}

TEST(MainWindowCommands, CancelledNodeBaseStartsNoSearch) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    int nodeBaseOpened = 0;
    // The handler runs while the dialog is open and ends it with Cancel. The counter proves that
    // the dialog did open, so the checks below do not pass merely because the command did nothing.
    h.OnDialog(res::IDD_NODE_BASE, [&](fw::CDialog& d) {
        ++nodeBaseOpened;
        d.EndDialog(fw::IDCANCEL);
    });
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // The typed 12 serves as a marker: a new search would read the parameter and replace the
        // text. NeedConnect is cleared for the same reason, so that the true found at the end must
        // come from the command.
        fw::test::PasteText(dlg, IDC_DEAD_ZONE, "12");
        dlg.NeedConnect = false;
        const std::size_t before = h.transport.ExchangeCount();
        EXPECT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_NODE_BASE));
        EXPECT_EQ(nodeBaseOpened, 1);
        // Lets messages already posted to the window run, so that a search started through one of
        // them would show up in the checks that follow.
        fw::test::ProcessEvents();
        EXPECT_EQ(dlg.WorkerCommand, kWorkerIdle);
        EXPECT_EQ(h.transport.ExchangeCount(), before);
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "12");
        EXPECT_TRUE(dlg.NeedConnect);  // the next search opens the line anew
    });
}

TEST(MainWindowCommands, ChannelCommandOpensTheChannelSettings) {
    MainWindowHarness h;
    int opened = 0;
    h.OnDialog(res::IDD_CHANNEL, [&](fw::CDialog& d) {
        ++opened;
        d.EndDialog(fw::IDCANCEL);
    });
    h.Run([&](TestMainDlg& dlg) {
        EXPECT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_CHANNEL_SETTINGS));
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(dlg.IsRunning());
    });
}

// Escape never closes the window; "Закрыть", the close box and the system
// menu's "Закрыть" close it at once, with no Escape left over.
TEST(MainWindowCommands, EscapeNeverClosesTheWindowAndCloseDoes) {
    // One way of closing the window. The function returns whether the action could be carried out;
    // the close box has no such result, so its entry returns true.
    struct Case {
        const char* name;
        std::function<bool(TestMainDlg&)> close;
    };
    const Case cases[] = {
        {"Закрыть", [](TestMainDlg& dlg) { return fw::test::Click(dlg, IDC_CLOSE); }},
        {"close box",
         [](TestMainDlg& dlg) {
             fw::test::CloseBox(dlg);
             return true;
         }},
        {"system menu",
         [](TestMainDlg& dlg) { return fw::test::InvokeSystemCommand(dlg, fw::SC_CLOSE); }},
    };
    // One harness serves the three cases, with a new window for each Run. The trace adds the way
    // of closing to a failure message.
    MainWindowHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.Run([&](TestMainDlg& dlg) {
            // Escape is sent once to the window as a whole and once to an edit field, since a
            // control with the focus may handle the key differently.
            fw::test::PressEscape(dlg);
            fw::test::PressEscape(dlg, IDC_NET_ADDRESS);
            fw::test::ProcessEvents();
            EXPECT_TRUE(dlg.IsRunning());
            EXPECT_EQ(dlg.EscapePressed, 0);
            ASSERT_TRUE(c.close(dlg));
            // Checked directly after the action with no events processed in between, so a close
            // that was merely posted for later would fail here.
            EXPECT_TRUE(dlg.closed);
        });
    }
}

TEST(MainWindowCommands, SystemMenuHasTheAboutEntry) {
    MainWindowHarness h;
    h.Run([&](TestMainDlg& dlg) {
        const auto items = dlg.SystemMenuItems();
        auto about =
            std::find_if(items.begin(), items.end(), [](const auto& i) { return i.id == 16; });
        ASSERT_NE(about, items.end());
        EXPECT_EQ(about->text, "&About TALVIK...");
        // std::prev on the first element is undefined, so the entry must not be the first one. The
        // fatal assertion above likewise stops the test before the end iterator could be
        // dereferenced.
        ASSERT_NE(about, items.begin());
        EXPECT_TRUE(std::prev(about)->separator);
        EXPECT_TRUE(fw::test::InvokeSystemCommand(dlg, 16));
        EXPECT_TRUE(dlg.IsRunning());
    });
}

TEST(MainWindowCommands, PollingBoxIsWrittenAndReadAtTheNextStart) {
    MainWindowHarness h;
    // Without the file the box takes its built-in default, which is ticked.
    std::filesystem::remove(h.SettingsFile());  // a first start: no settings at all
    h.Run([&](TestMainDlg& dlg) {
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_POLL_CURRENT), fw::BST_CHECKED);
        EXPECT_EQ(dlg.PollCurrent, 1);
        ASSERT_TRUE(fw::test::Click(dlg, IDC_POLL_CURRENT));
        EXPECT_EQ(dlg.PollCurrent, 0);
        // The default of 7 tells a stored 0 from a missing entry: had the click written nothing, 7
        // would come back.
        EXPECT_EQ(fw::GetProfileInt("Vortak", "AutoUpdateCurrent", 7), 0);
    });
    h.RunAgain([&](TestMainDlg& dlg) {
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_POLL_CURRENT), fw::BST_UNCHECKED);
        EXPECT_EQ(dlg.PollCurrent, 0);
        ASSERT_TRUE(fw::test::Click(dlg, IDC_POLL_CURRENT));
        EXPECT_EQ(dlg.PollCurrent, 1);
    });
    // The stored 0 has been replaced by the second click, so this third start shows that ticking
    // the box is saved as well as unticking it.
    h.RunAgain([&](TestMainDlg& dlg) { EXPECT_EQ(dlg.PollCurrent, 1); });
}

TEST(MainWindowCommands, LastNetNumGivesTheStartingAddress) {
    // The stored number is cut to its low byte, and a 0 becomes 1. So 300 = 256 + 44 gives 44, -1
    // gives 255, and 256 gives 0 and then 1. A missing entry also starts at 1.
    const struct {
        std::optional<int> stored;
        uint8_t address;
    } cases[] = {{0, 1}, {256, 1}, {300, 44}, {std::nullopt, 1}, {17, 17}, {-1, 255}};
    for (const auto& c : cases) {
        // A new harness for each case: the case without a stored number would otherwise find the
        // 300 left by the case before it.
        MainWindowHarness h;
        if (c.stored) fw::WriteProfileInt("Vortak", "LastNetNum", *c.stored);
        h.Run([&](TestMainDlg& dlg) {
            EXPECT_EQ(dlg.GetValueStore().NetAddress(), c.address) << c.stored.value_or(-999);
        });
    }
}

TEST(MainWindowCommands, PasswordIsSentWithTheLengthTheFirmwareTakes) {
    // Firmware 20 takes two characters and firmware 21 takes three, so the typed "1234" is sent as
    // 12 or as 123 in four bytes. An empty password is sent as the number 0.
    const struct {
        uint8_t firmware;
        const char* typed;
        std::vector<uint8_t> sent;
    } cases[] = {{20, "1234", U32Bytes(12)}, {21, "1234", U32Bytes(123)}, {20, "", U32Bytes(0)}};
    for (const auto& c : cases) {
        MainWindowHarness h;
        h.meter.LoadDefaults(c.firmware);
        QString left;
        h.OnDialog(res::IDD_PASSWORD, [&](fw::CDialog& d) {
            fw::test::TypeText(d, res::password::IDC_PASSWORD, c.typed);
            // The field is read inside the handler, while the dialog still exists. The text it
            // gives shows how much of the typing the field accepted.
            left = d.GetDlgItemTextQ(res::password::IDC_PASSWORD);
            fw::test::Click(d, fw::IDOK);
        });
        h.Run([&](TestMainDlg& dlg) {
            h.Search(dlg);
            ASSERT_TRUE(fw::test::Click(dlg, IDC_PASSWORD));
            h.WaitForJobEnd(dlg);
            // The expected length is the smaller of the typed length and the limit: min(4, 2) = 2,
            // min(4, 3) = 3 and, for the empty text, min(0, 2) = 0.
            EXPECT_EQ(left.size(), std::min<qsizetype>(qsizetype(std::strlen(c.typed)),
                                                       c.firmware >= 21 ? 3 : 2));
            ASSERT_EQ(WritesOf(h.meter, 176).size(), 1u) << int(c.firmware);
            EXPECT_EQ(WritesOf(h.meter, 176)[0], c.sent);
            // The window must remember the shortened text that was sent, not the four characters
            // typed.
            EXPECT_EQ(dlg.GetPassword(), left.toStdString());
        });
    }
}

TEST(MainWindowCommands, CancelledPasswordChangesAndSendsNothing) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.OnDialog(res::IDD_PASSWORD, [&](fw::CDialog& d) {
        fw::test::TypeText(d, res::password::IDC_PASSWORD, "999");
        fw::test::Click(d, fw::IDCANCEL);
    });
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // Set directly, without the dialog, so there is a known earlier password that the
        // cancelled 999 must not replace.
        dlg.SetPassword("12");
        const std::size_t before = h.transport.ExchangeCount();
        ASSERT_TRUE(fw::test::Click(dlg, IDC_PASSWORD));
        fw::test::ProcessEvents();
        EXPECT_EQ(dlg.WorkerCommand, kWorkerIdle);
        EXPECT_EQ(h.transport.ExchangeCount(), before);
        EXPECT_EQ(dlg.GetPassword(), "12");
    });
}

TEST(MainWindowCommands, PasteIntoThePasswordKeepsTheFirstCharacters) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    QString left;
    h.OnDialog(res::IDD_PASSWORD, [&](fw::CDialog& d) {
        // Pasting puts the text in as one block, unlike typing. The block has to be cut to the two
        // characters of firmware 20, not refused as a whole: "9876" leaves "98".
        fw::test::PasteText(d, res::password::IDC_PASSWORD, "9876");
        left = d.GetDlgItemTextQ(res::password::IDC_PASSWORD);
        d.EndDialog(fw::IDCANCEL);
    });
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        fw::test::Click(dlg, IDC_PASSWORD);
        EXPECT_EQ(left, "98");
    });
}

}  // namespace

// Every command whose window lives outside the main window opens that window.
TEST(MainWindowCommands, EachCommandOpensItsWindow) {
    // The route by which a command reaches the main window. The About window appears twice in the
    // table because it can be opened from the ordinary menu and from the system menu.
    enum class Via { Button, Menu, SystemMenu };
    struct Case {
        Via via;
        int id;
        int templateId;
        bool afterSearch;  // the settings buttons need a found device
    };
    const Case cases[] = {
        {Via::Button, res::maindlg::IDC_OUTPUT_MODES, res::IDD_OUTPUT_MODES, true},
        {Via::Button, res::maindlg::IDC_INDICATION, res::IDD_INDICATION, true},
        {Via::Button, res::maindlg::IDC_CALIB_COEFF, res::IDD_CALIB_COEFF, true},
        {Via::Menu, res::ID_REMOTE_MODEM, res::IDD_REMOTE_MODEM, false},
        {Via::Menu, res::ID_AGREEMENT, res::IDD_AGREEMENT, false},
        {Via::SystemMenu, res::IDM_ABOUTBOX, res::IDD_ABOUT, false},
        {Via::Menu, res::ID_APP_ABOUT, res::IDD_ABOUT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        MainWindowHarness h;
        h.meter.LoadDefaults(21);
        int opened = 0;
        // The handler is tied to the expected template, so the counter rises only when that very
        // window opens. It closes the window at once, which lets the command return.
        h.OnDialog(c.templateId, [&](fw::CDialog& d) {
            ++opened;
            d.EndDialog(fw::IDCANCEL);
        });
        h.Run([&](TestMainDlg& dlg) {
            // The search must not be run for the other rows: a found device greys the remote modem
            // item, and its command could then no longer be chosen.
            if (c.afterSearch) h.Search(dlg);
            switch (c.via) {
                case Via::Button:
                    EXPECT_TRUE(fw::test::Click(dlg, c.id));
                    break;
                case Via::Menu:
                    EXPECT_TRUE(fw::test::InvokeMenuCommand(dlg, c.id));
                    break;
                case Via::SystemMenu:
                    EXPECT_TRUE(fw::test::InvokeSystemCommand(dlg, c.id));
                    break;
            }
            EXPECT_EQ(opened, 1);
            // Ending the inner dialog must not end the main window with it.
            EXPECT_TRUE(dlg.IsRunning());
        });
    }
}

TEST(MainWindowCommands, SaveAsWritesTheReportWhereTheUserChose) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    const std::filesystem::path report = std::filesystem::path(h.ProgramFolder()) / "meter.txt";
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // The queued path answers the save prompt that the click brings up. The request count then
        // shows that the user was asked exactly once.
        h.presenter->QueueSavePath(report.string());
        EXPECT_TRUE(fw::test::Click(dlg, res::maindlg::IDC_SAVE_REPORT));
        EXPECT_EQ(h.presenter->SaveRequests().size(), 1u);
    });
    // Checked after Run has returned, when the window is gone, so the report has to be complete on
    // disk by then.
    EXPECT_TRUE(h.Boxes().empty());
    ASSERT_TRUE(std::filesystem::exists(report));
    EXPECT_GT(std::filesystem::file_size(report), 0u);
}

// "Разорвать связь..." while the modem line drops: the transport reports
// the lost line under its own lock while the window thread waits for that
// lock in Close. The report is shown after the call, so the command returns
// and the box follows it.
TEST(MainWindowCommands, BreakConnectionWhileTheModemLineDropsReturnsAndTheBoxFollows) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseModemMeter(dlg);
        // The line has to be reported as up, since breaking the connection needs a modem line that
        // is connected.
        h.transport.QueueConnect(ConnectReporting(1));
        h.Search(dlg);
        ASSERT_EQ(dlg.DeviceFound, 1);

        const std::string lost = "Связь через COM1 (/dev/ttyS0) потеряна: NO CARRIER";
        // Both flags are atomic because the responder sets them in the exchange while the window
        // thread reads them. The first says that the exchange is under way, the second that the
        // report has been handed over.
        std::atomic<bool> entered{false}, reported{false};
        // Installed after the search, so the search gets the meter's normal answers and the next
        // exchange is the one that loses the line.
        h.transport.SetResponder([&](const RecordedExchange&) {
            entered = true;
            // If this call showed the box itself and waited for the window thread, while that
            // thread waited in Close for the transport's lock, neither could go on. It must
            // therefore only pass the report on and return.
            dlg.OnMessage(lost.c_str(), kMsgLineLost, 0);  // inside the transport's call
            reported = true;
            // Keeps the exchange, and the lock with it, until another operation is waiting, so
            // that Close really meets a held lock. The limit of 3 seconds ends the wait even if
            // nobody comes.
            h.transport.WaitForOperationWaiter(std::chrono::seconds(3));  // Close waits
            return ScriptedReply::Failure(lost);
        });
        // Starts a job whose exchange runs into the responder. The wait that follows still serves
        // the window's events, and it ends before the report is awaited.
        dlg.ReadIndication();
        ASSERT_TRUE(fw::test::WaitUntil([&] { return entered.load(); }));
        // The window thread serves nothing until the report is in: it is busy
        // with the command, as it would be when the user chose it just then.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!reported && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        // Reached by a yielding loop and not by WaitUntil, which would process events and could
        // bring up the box before the command has run.
        ASSERT_TRUE(reported);
        // The command the user chose just before the drop was reported.
        EXPECT_TRUE(dlg.BreakConnection());
        EXPECT_EQ(h.CountBoxes(lost), 0);  // not before the command has returned
        EXPECT_EQ(dlg.LinkState, 0);
        // Events are served again from here, so the report that was put aside can now appear as a
        // box.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return h.CountBoxes(lost) == 1; }));
        h.WaitForJobEnd(dlg);
        EXPECT_EQ(h.CountBoxes(lost), 1);  // once, though the exchange failed with it too
    });
}
