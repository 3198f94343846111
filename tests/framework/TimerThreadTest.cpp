// Timers by ID, and the thread rule: controls, timers and message boxes
// used from a worker while the user-interface thread waits for it.
#include "TestTemplates.h"

#include "framework/EditControls.h"
#include "framework/MessageBox.h"
#include "framework/UiThread.h"

#include <QThread>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace fwtest {
namespace {

using namespace fw;
namespace t = fw::test;

// Counts ticks per timer ID and then calls onTick, so the callback already sees the new count. The
// map has no lock: it relies on OnTimer running on the user-interface thread, where the tests read
// it.
class TimerDialog : public CDialog {
public:
    TimerDialog() : CDialog(kMainTemplate) {}
    std::map<int, int> ticks;
    // Starts true and is only ever cleared, so a single tick on another thread stays visible to
    // the end.
    std::atomic<bool> tickedOnUiThread{true};
    std::function<void(int)> onTick;

protected:
    void OnTimer(int id) override {
        if (!IsUiThread()) tickedOnUiThread = false;
        ++ticks[id];
        if (onTick) onTick(id);
    }
};

using Timers = DialogTest;

TEST_F(Timers, TimersTickByIdUntilKilled) {
    TimerDialog dlg;
    RunWith(dlg, [&](CDialog& d) {
        EXPECT_TRUE(d.SetTimer(1, 5));
        EXPECT_TRUE(d.SetTimer(2, 5));
        ASSERT_TRUE(t::WaitUntil([&] { return dlg.ticks[1] >= 3 && dlg.ticks[2] >= 3; }));
        EXPECT_TRUE(d.KillTimer(1));
        EXPECT_FALSE(d.KillTimer(1));
        EXPECT_FALSE(d.IsTimerRunning(1));
        // Taken after the kill, so any later tick of timer 1 makes the final comparison fail.
        const int frozen = dlg.ticks[1];
        const int seen2 = dlg.ticks[2];
        // Three more ticks of timer 2 measure the time in which timer 1, with the same interval,
        // would have ticked too.
        ASSERT_TRUE(t::WaitUntil([&] { return dlg.ticks[2] >= seen2 + 3; }));
        EXPECT_EQ(dlg.ticks[1], frozen);  // a killed timer stays silent
        d.EndDialog(IDOK);
    });
    EXPECT_TRUE(dlg.tickedOnUiThread);
    EXPECT_FALSE(dlg.SetTimer(3, 10));  // no window, no timer
}

// Each timer kills itself in its first tick. 1082 ticks once and starts 1084, which also ticks
// once, so both counts end at 1.
TEST_F(Timers, OneShotByKillingItselfAsTheWindowsDo) {
    TimerDialog dlg;
    dlg.onTick = [&](int id) {
        dlg.KillTimer(id);
        if (id == 1082) dlg.SetTimer(1084, 5);
    };
    RunWith(dlg, [&](CDialog& d) {
        d.SetTimer(1082, 1);
        ASSERT_TRUE(t::WaitUntil([&] { return dlg.ticks[1084] == 1; }));
        EXPECT_EQ(dlg.ticks[1082], 1);
        d.EndDialog(IDOK);
    });
}

// SetTimer is called on the worker, yet the ticks must arrive on the user-interface thread.
// JoinServing runs the worker's calls while it waits, so the timer exists by the time it is
// checked.
TEST_F(Timers, WorkerStartsTimersThroughTheUserInterfaceThread) {
    TimerDialog dlg;
    RunWith(dlg, [&](CDialog& d) {
        CWorkerThread worker;
        worker.Start([&] { d.SetTimer(4, 1); });
        worker.JoinServing();
        EXPECT_TRUE(d.IsTimerRunning(4));
        ASSERT_TRUE(t::WaitUntil([&] { return dlg.ticks[4] >= 1; }));
        d.EndDialog(IDOK);
    });
    EXPECT_TRUE(dlg.tickedOnUiThread);
}

using Threads = DialogTest;

// Reading the text back is a waiting call, so each text is shown before the next can replace it.
// That is why exactly 500 changes are expected, not fewer.
TEST_F(Threads, WorkerSetsTextsWhileTheUserInterfaceThreadWaits) {
    CDialog dlg(kMainTemplate);
    std::atomic<int> changesOffUi{0};
    int changes = 0;
    dlg.MapChange(kEdit, [&] {
        if (!IsUiThread()) ++changesOffUi;
        ++changes;
    });
    RunWith(dlg, [&](CDialog& d) {
        constexpr int kCalls = 500;
        std::atomic<int> mismatches{0};
        CWorkerThread worker;
        worker.Start([&] {
            for (int i = 0; i < kCalls; ++i) {
                const std::string text = "Значение " + std::to_string(i);
                d.SetDlgItemText(kEdit, text);
                if (d.GetDlgItemText(kEdit) != text) ++mismatches;
                // The last round has i = 499, an odd number, so the button ends up disabled and
                // the text is number 499.
                d.EnableDlgItem(kDoButton, i % 2 == 0);
                d.GetRichEdit(kReadout)->SetBackgroundColor(QColor(i % 256, 0, 0));
                d.GetDlgItem(kReadout)->Invalidate();
            }
        });
        // The user-interface thread waits for the worker without a deadlock.
        worker.JoinServing();
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(d.GetDlgItemText(kEdit), "Значение 499");
        EXPECT_FALSE(d.IsDlgItemEnabled(kDoButton));
        EXPECT_EQ(changes, kCalls);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(changesOffUi, 0);  // handlers ran on the user-interface thread
}

// The worker keeps the mutex during all 50 calls. The user-interface thread has to go on serving
// calls while it waits for that mutex, or a sender that waits for an answer could never release
// it.
TEST_F(Threads, LockServingAvoidsTheWaitForALockHeldByASender) {
    CDialog dlg(kMainTemplate);
    RunWith(dlg, [&](CDialog& d) {
        std::mutex jobLock;
        std::atomic<bool> holding{false};
        CWorkerThread worker;
        worker.Start([&] {
            std::lock_guard lock(jobLock);
            holding = true;
            for (int i = 0; i < 50; ++i) d.SetDlgItemText(kEdit, std::to_string(i));
        });
        // Makes sure the worker has taken the mutex before this thread asks for it.
        ASSERT_TRUE(WaitServing([&] { return holding.load(); }, 5000));
        LockServing(jobLock);  // the worker sends while it holds the lock
        // The mutex is free only after the worker's loop, so the last text, 49, is already due.
        EXPECT_EQ(d.GetDlgItemText(kEdit), "49");
        // LockServing leaves the mutex locked for its caller, who has to unlock it by hand.
        jobLock.unlock();
        worker.JoinServing();
        d.EndDialog(IDOK);
    });
}

TEST_F(Threads, MessageBoxFromAWorkerIsShownOnTheUserInterfaceThread) {
    auto presenter = std::make_shared<CRecordingPresenter>();
    SetPresenter(presenter);
    std::atomic<bool> boxOnUi{false};
    presenter->OnBox([&](const MessageBoxRequest&) { boxOnUi = IsUiThread(); });
    // The answer is queued before the box opens, so nobody has to press a button.
    presenter->QueueAnswer(IDNO);
    CDialog dlg(kMainTemplate);
    int answer = 0;
    RunWith(dlg, [&](CDialog& d) {
        CWorkerThread worker;
        worker.Start([&] {
            // The worker writes answer and the test reads it only after the join, so a plain int
            // is enough.
            answer = MessageBox(&d, "Не удалось установить соединение!", "Информация",
                                MB_YESNO | MB_ICONQUESTION);
        });
        worker.JoinServing();
        d.EndDialog(IDOK);
    });
    // Reset before the checks, because a failing ASSERT returns at once and would leave the
    // presenter set for later tests.
    SetPresenter(nullptr);
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(boxOnUi);
    ASSERT_EQ(presenter->BoxCount(), 1u);
    EXPECT_EQ(presenter->LastBox()->ownerTemplateId, kMainTemplate);
}

// No dialog is open here: the event loop run by WaitUntil serves the 20 calls.
TEST(SentCalls, WithoutAUserInterfaceWaitTheEventLoopServesThem) {
    std::atomic<int> ranOnUi{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) SendToUi([&] { ranOnUi += IsUiThread() ? 1 : 0; });
        done = true;
    });
    ASSERT_TRUE(t::WaitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(ranOnUi, 20);
    EXPECT_EQ(CallOnUi([] { return 6 * 7; }), 42);  // on the UI thread: at once
}

TEST(SentCalls, WaitServingTimesOut) {
    EXPECT_FALSE(WaitServing([] { return false; }, 10));
    // With a limit of 0 the condition is still tested once, so one that already holds succeeds.
    EXPECT_TRUE(WaitServing([] { return true; }, 0));
}

}  // namespace
}  // namespace fwtest
