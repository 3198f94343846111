// What the readout and the buttons say is true and current: no number before
// the first poll, old values greyed with their age, polling asked again by a
// tick, a new poll period at once, dialling shown with its time, a write and
// the password confirmed, write buttons grey without a meter.
#include "tests/support/window/MainWindowHarness.h"

#include "abi/MessageKinds.h"
#include "exchange/ChannelSettings.h"
#include "framework/EditControls.h"
#include "framework/testing/TestDriver.h"
#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeRecord.h"
#include "res/ResourceIds.h"
#include "tests/support/ChosenMeter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

using namespace res::maindlg;
using namespace std::chrono;
using test_support::ScriptedStatus;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Counts the sent bodies that are five bytes long with 5 in the third byte. The length is tested
// first, so body[2] is never read from a shorter body. Tests compare two counts, one taken before
// the step and one after it.
std::size_t FlowReads(const MainWindowHarness& h) {
    std::size_t n = 0;
    for (const auto& body : h.transport.Bodies()) n += body.size() == 5 && body[2] == 5;
    return n;
}

QColor ReadoutColour(TestMainDlg& dlg) { return dlg.GetRichEdit(IDC_READOUT)->GetTextColor(); }

// Compared exactly: a test for "not grey" passes with any other colour.
const QColor kGrey(128, 128, 128);

TEST(MainWindowLiveValues, OldValuesAreGreyedWithTheirAgeAndATickPollsAgain) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.Run([&](TestMainDlg& dlg) {
        h.FindMeter(dlg);
        EXPECT_TRUE(Contains(Text(dlg, IDC_READOUT), "---"));  // nothing polled yet
        ASSERT_TRUE(fw::test::Click(dlg, IDC_POLL_CURRENT));
        ASSERT_EQ(dlg.PollCurrent, 1);
        // Both conditions are needed: a readout with no flow in it would also be without dashes,
        // so the unit must be there too.
        ASSERT_TRUE(fw::test::WaitUntil([&] {
            return Contains(Text(dlg, IDC_READOUT), "л/с") &&
                   !Contains(Text(dlg, IDC_READOUT), "---");
        }));
        EXPECT_NE(ReadoutColour(dlg), kGrey);

        // The meter stops answering: polling rests, the values go grey with their age.
        h.meter.SetSilent(5);
        ASSERT_TRUE(fw::test::WaitUntil([&] { return dlg.LinkAlive == 0; }));
        // The link is marked dead before this text is sure to be on show, so it gets a wait of its
        // own before the colour is checked.
        ASSERT_TRUE(fw::test::WaitUntil(
            [&] { return Contains(Text(dlg, IDC_READOUT), "нет ответа"); }, 3000));
        EXPECT_EQ(ReadoutColour(dlg), kGrey);
        // Exactly one box, although polling was still switched on when the answers stopped.
        EXPECT_EQ(h.CountBoxes("Превышен тайм-аут ожидания ответа"), 1);

        // It answers again; unticking and ticking asks again at once.
        h.meter.ClearSilent(5);
        // Taken before the two clicks, so that only requests sent from here on count as polling
        // resumed.
        const std::size_t reads = FlowReads(h);
        ASSERT_TRUE(fw::test::Click(dlg, IDC_POLL_CURRENT));
        ASSERT_TRUE(fw::test::Click(dlg, IDC_POLL_CURRENT));
        // At least three new requests: a single pass after the tick would not show that polling
        // goes on.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return FlowReads(h) > reads + 2; }));
        ASSERT_TRUE(fw::test::WaitUntil(
            [&] { return !Contains(Text(dlg, IDC_READOUT), "нет ответа"); }, 3000));
        EXPECT_NE(ReadoutColour(dlg), kGrey);
        dlg.PollCurrent = 0;
        h.WaitForJobEnd(dlg);
    });
}

TEST(MainWindowLiveValues, ANewPollPeriodTakesEffectAtOnce) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.Run([&](TestMainDlg& dlg) {
        h.FindMeter(dlg);
        // A copy: a change to it reaches the window only through SetChannelSettings, and the
        // fields not touched here keep their values.
        ChannelSettings channel = dlg.GetChannelSettings();
        // A slip of the finger: the longest period there is, longer than
        // the uptime of a machine booted within the hour.
        channel.PollPeriodMs = 3600000;
        dlg.SetChannelSettings(channel);
        dlg.PollCurrent = 1;
        // The first pass must not wait for a period to run out. If the last pass were taken as
        // time zero on a clock counting from boot, a machine up for 20 minutes would wait 40 more.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return FlowReads(h) >= 1; }));
        const std::size_t reads = FlowReads(h);
        // Passes only when the full 300 ms go by without another request, which shows that the
        // hour is really in force before it is corrected.
        ASSERT_FALSE(fw::test::WaitUntil([&] { return FlowReads(h) > reads; }, 300));
        channel.PollPeriodMs = 0;  // corrected: polling goes on at once
        dlg.SetChannelSettings(channel);
        // Four or more requests within two seconds; a pass still waiting out the old hour would
        // give none.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return FlowReads(h) > reads + 3; }, 2000));
        dlg.PollCurrent = 0;
        h.WaitForJobEnd(dlg);
    });
}

TEST(MainWindowLiveValues, DiallingIsShownWithItsTime) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseModemMeter(dlg);
        // Atomic, because the connect call reads it while the test goes on running the window and
        // sets it.
        std::atomic<bool> answer{false};
        ScriptedStatus dial;
        dial.message = test_support::ScriptedMessage{"", kMsgLinkState, 1};
        dial.during = [&] {
            // The limit ends the dialling even if a failed check leaves the test before answer is
            // set. Five seconds outlast the three allowed below for the text to appear.
            const auto until = steady_clock::now() + seconds(5);
            while (!answer && steady_clock::now() < until) std::this_thread::yield();
        };
        // Queued before the search starts, since the search is what makes the connection.
        h.transport.QueueConnect(dial);
        dlg.StartDeviceSearch();
        // Waiting for "1 с" rather than the caption alone shows that the time is counted while the
        // connect call is still blocked.
        ASSERT_TRUE(fw::test::WaitUntil(
            [&] { return Contains(Text(dlg, IDC_READOUT), "Набор номера...\r\n1 с"); }, 3000));
        EXPECT_EQ(dlg.StatusPictureId, res::IDB_STATUS_WAIT);
        answer = true;
        h.WaitForJobEnd(dlg);
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_FALSE(Contains(Text(dlg, IDC_READOUT), "Набор номера"));
    });
}

TEST(MainWindowLiveValues, AWriteAndThePasswordAreConfirmed) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.meter.RequirePassword(12);
    h.Run([&](TestMainDlg& dlg) {
        h.FindMeter(dlg);
        // True here does not mean that the meter took the password: 13 is wrong and the call still
        // succeeds, so the outcome is read from the box and the readout.
        ASSERT_TRUE(h.EnterPassword(dlg, "13"));
        EXPECT_EQ(h.CountBoxes("Пароль не принят"), 1);
        EXPECT_TRUE(Contains(Text(dlg, IDC_READOUT), "Пароль не принят"));
        ASSERT_TRUE(h.EnterPassword(dlg, "12"));
        ASSERT_TRUE(
            fw::test::WaitUntil([&] { return Contains(Text(dlg, IDC_READOUT), "Пароль принят"); }));
        ASSERT_TRUE(h.WriteField(dlg, IDC_DEAD_ZONE, IDC_WRITE_DEAD_ZONE, "3.6"));
        ASSERT_TRUE(
            fw::test::WaitUntil([&] { return Contains(Text(dlg, IDC_READOUT), "Записано"); }));
        // The six decimals show that the field was filled again and does not just keep the typed
        // "3.6".
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "3.600000");
    });
}

TEST(MainWindowLiveValues, WithoutAMeterFoundTheWriteButtonsAreGrey) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.meter.SetSilent(8);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        ASSERT_EQ(dlg.DeviceFound, 0);
        // The whole text is compared, so no dashes, numbers or search progress may be left in the
        // readout.
        EXPECT_EQ(Text(dlg, IDC_READOUT), "ДАТЧИК НЕ НАЙДЕН\r\n");
        EXPECT_FALSE(Enabled(dlg, IDC_WRITE_NET_ADDRESS));
        EXPECT_FALSE(Enabled(dlg, IDC_WRITE_DEAD_ZONE));
        EXPECT_FALSE(Enabled(dlg, IDC_CALIB_COEFF));
        h.meter.ClearSilent(8);
        // The same window finds the meter on a second search, so the buttons were grey for want of
        // a meter and do not stay so.
        h.FindMeter(dlg);
        EXPECT_TRUE(Enabled(dlg, IDC_WRITE_DEAD_ZONE));
        EXPECT_TRUE(Enabled(dlg, IDC_CALIB_COEFF));
    });
}

}  // namespace
