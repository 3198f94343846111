// Timers of the main window, the activity lamps and the status picture.
#include "tests/support/window/MainWindowHarness.h"

#include "framework/Control.h"
#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

using namespace res::maindlg;

namespace {

// Drives the main dialog's timers and checks what they leave on the screen. An activity
// notification starts a lamp's start timer; that timer's tick lights the lamp and starts its off
// timer, whose tick darkens it again. Timer 2 puts the status picture back to idle, and timer 4
// applies ControlsEnabled to the controls. Most steps call OnTimer directly, so they need no
// waiting; the others use WaitUntil and let the real timers run.
int LampIcon(fw::CDialog& dlg, int id) { return dlg.GetStatic(id)->GetIconId(); }

TEST(MainWindowTimers, TimerOneRunsForTheLifeOfTheWindow) {
    MainWindowHarness h;
    h.Run([&](TestMainDlg& dlg) { EXPECT_TRUE(dlg.IsTimerRunning(1)); });
}

TEST(MainWindowTimers, ActivityNotificationsFlashTheirLamp) {
    MainWindowHarness h;
    h.Run([&](TestMainDlg& dlg) {
        // Lamp 1 goes through timers 1082 and then 1084, lamp 2 through 1083 and then 1085. The
        // pairs must not be mixed, or one lamp's tick would darken the other.
        const struct {
            int lampControl, startTimer, offTimer;
        } lamps[] = {{IDC_LAMP1, 1082, 1084}, {IDC_LAMP2, 1083, 1085}};
        for (const auto& l : lamps) {
            if (l.startTimer == 1082)
                dlg.OnActivity1(0, 0);
            else
                dlg.OnActivity2(0, 0);
            EXPECT_TRUE(dlg.IsTimerRunning(l.startTimer));

            // The tick has to stop its own timer and start the next one in the same call; a start
            // timer left running would light the lamp again.
            dlg.OnTimer(l.startTimer);
            EXPECT_FALSE(dlg.IsTimerRunning(l.startTimer));
            EXPECT_EQ(LampIcon(dlg, l.lampControl), res::IDI_LAMP_LIT);
            EXPECT_TRUE(dlg.IsTimerRunning(l.offTimer));

            dlg.OnTimer(l.offTimer);
            EXPECT_FALSE(dlg.IsTimerRunning(l.offTimer));
            EXPECT_EQ(LampIcon(dlg, l.lampControl), res::IDI_LAMP_DARK);
        }
    });
}

TEST(MainWindowTimers, LampsFlashDuringRealTrafficAndEndDark) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.transport.SetNotifyActivity(true);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // A lamp may still be lit when the search returns. With all four timers stopped no further
        // tick can change an icon, so the dark state below is final.
        ASSERT_TRUE(fw::test::WaitUntil([&] {
            return !dlg.IsTimerRunning(1082) && !dlg.IsTimerRunning(1083) &&
                   !dlg.IsTimerRunning(1084) && !dlg.IsTimerRunning(1085);
        }));
        EXPECT_EQ(LampIcon(dlg, IDC_LAMP1), res::IDI_LAMP_DARK);
        EXPECT_EQ(LampIcon(dlg, IDC_LAMP2), res::IDI_LAMP_DARK);
    });
}

TEST(MainWindowTimers, LampsSitOnTheirFrame) {
    MainWindowHarness h;
    h.Run([&](TestMainDlg& dlg) {
        const QPoint frame = dlg.GetDlgItem(IDC_LAMP_FRAME)->GetWindowRect().topLeft();
        // Lamp 2 is the left one, 15 pixels into the frame, and lamp 1 the right one, at 52.
        EXPECT_EQ(dlg.GetDlgItem(IDC_LAMP2)->GetWindowRect(),
                  QRect(frame.x() + 15, frame.y() + 2, 12, 12));
        EXPECT_EQ(dlg.GetDlgItem(IDC_LAMP1)->GetWindowRect(),
                  QRect(frame.x() + 52, frame.y() + 2, 12, 12));
        // A flash changes the picture only; moved away, a lamp comes back
        // with the next placing (the window being shown).
        dlg.GetDlgItem(IDC_LAMP1)->MoveWindow(0, 0, 30, 30);
        dlg.SetActivityLamp(1, true);
        EXPECT_EQ(dlg.GetDlgItem(IDC_LAMP1)->GetWindowRect(), QRect(0, 0, 30, 30));
        dlg.PlaceActivityLamps();
        EXPECT_EQ(dlg.GetDlgItem(IDC_LAMP1)->GetWindowRect(),
                  QRect(frame.x() + 52, frame.y() + 2, 12, 12));
        dlg.SetActivityLamp(3, true);  // no such lamp: nothing
        EXPECT_TRUE(h.Boxes().empty());
    });
}

TEST(MainWindowTimers, StatusPictureShowsTheOutcomeThenIdle) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        fw::CStatic* picture = dlg.GetStatic(IDC_STATUS_PICTURE);
        EXPECT_EQ(picture->GetBitmapId(), res::IDB_STATUS_OK);
        EXPECT_TRUE(dlg.IsTimerRunning(2));
        dlg.OnTimer(2);
        EXPECT_FALSE(dlg.IsTimerRunning(2));
        EXPECT_EQ(picture->GetBitmapId(), res::IDB_STATUS_IDLE);
        // The field has to change along with the control, because a repaint takes the picture from
        // StatusPictureId.
        EXPECT_EQ(dlg.StatusPictureId, res::IDB_STATUS_IDLE);

        h.meter.SetSilent(8);
        h.Search(dlg);
        EXPECT_EQ(picture->GetBitmapId(), res::IDB_STATUS_ERROR);
        // No direct OnTimer call this time: the idle picture must come back by itself.
        ASSERT_TRUE(
            fw::test::WaitUntil([&] { return picture->GetBitmapId() == res::IDB_STATUS_IDLE; }));
    });
}

TEST(MainWindowTimers, RepaintKeepsTheStatusPicture) {
    MainWindowHarness h;
    h.Run([&](TestMainDlg& dlg) {
        // Just the field is set, not the control, so the error picture can appear only if painting
        // carries it over.
        dlg.StatusPictureId = res::IDB_STATUS_ERROR;
        dlg.Invalidate();
        fw::test::Render(dlg);
        ASSERT_TRUE(fw::test::WaitUntil([&] {
            return dlg.GetStatic(IDC_STATUS_PICTURE)->GetBitmapId() == res::IDB_STATUS_ERROR;
        }));
    });
}

TEST(MainWindowTimers, TimerFourAppliesTheEnginesControlsState) {
    MainWindowHarness h;
    h.Run([&](TestMainDlg& dlg) {
        ASSERT_FALSE(Enabled(dlg, IDC_NET_ADDRESS));
        // Setting the flag changes no control yet; the tick of timer 4 reads it and stops the
        // timer, which is what the wait looks for.
        dlg.ControlsEnabled = 1;
        dlg.SetTimer(4, 1);
        ASSERT_TRUE(fw::test::WaitUntil([&] { return !dlg.IsTimerRunning(4); }));
        EXPECT_TRUE(Enabled(dlg, IDC_NET_ADDRESS));
        EXPECT_FALSE(Enabled(dlg, IDC_COMPARATOR1));  // firmware 0: group B stays closed
        dlg.ControlsEnabled = 0;
        // The handler works without a running timer too, and a zero flag closes the controls
        // again.
        dlg.OnTimer(4);
        EXPECT_FALSE(Enabled(dlg, IDC_NET_ADDRESS));
    });
}

}  // namespace
