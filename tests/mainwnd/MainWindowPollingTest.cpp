// The window and the worker never wait for each other: the worker goes on
// while the window thread is busy, the lamps flash at a bounded rate, and a
// command given during a polling pass ends that pass instead of waiting for
// its tries; stopping, unticking and shutdown during a pass.
#include "tests/support/window/MainWindowHarness.h"

#include "framework/Control.h"
#include "framework/UiThread.h"
#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"
#include "tests/support/ChosenMeter.h"
#include "tests/support/EmulatorProcess.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace res::maindlg;
using namespace std::chrono;
using test_support::RecordedExchange;
using test_support::ScriptedReply;
using test_support::ScriptedTransport;

namespace {

constexpr uint8_t kWriteLetter = 0x65;

bool Blocked(const ScriptedTransport& t) { return t.WaitUntilBlocked(milliseconds(0)); }

std::size_t WritesSent(const ScriptedTransport& t) {
    std::size_t writes = 0;
    for (const auto& body : t.Bodies()) writes += !body.empty() && body[0] == kWriteLetter ? 1 : 0;
    return writes;
}

bool StopItemEnabled(TestMainDlg& dlg) {
    for (const fw::MenuItemState& item : fw::test::OpenPopup(dlg, "Соединение"))
        if (item.id == res::ID_STOP_PROCESS) return item.enabled;
    return false;
}

// A zero timer queued now; true once the window's event loop has run it.
// Polling on, with the pass in progress hanging in its exchange as on a
// meter that stopped answering (it fails only when aborted).
void HangAPollingPass(MainWindowHarness& h, TestMainDlg& dlg) {
    h.Search(dlg);
    h.transport.QueueReply(ScriptedReply::BlockUntilAbort());
    dlg.PollCurrent = 1;
    ASSERT_TRUE(fw::test::WaitUntil([&] { return Blocked(h.transport); }));
    ASSERT_TRUE(dlg.PollingPassRuns());
}

TEST(MainWindowPolling, TheWorkerGoesOnWhileTheWindowThreadServesNothing) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.transport.SetNotifyActivity(true);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // Texts, pictures, the controls' timer and a lamp for every request
        // and answer: all queued, none waited for.
        ASSERT_TRUE(dlg.StartJob(kJobList, kCommandRead, {5, 3, 5, 3}, IDC_WRITE_DEAD_ZONE));
        const auto deadline = steady_clock::now() + seconds(10);
        while ((dlg.WorkerCommand == kWorkerRunJob || dlg.Busy != 0) &&
               steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(dlg.Busy, 0) << "the worker waited for the window thread";
        fw::ServeSentCalls();
        EXPECT_EQ(dlg.GetStatic(IDC_STATUS_PICTURE)->GetBitmapId(), res::IDB_STATUS_OK);
        EXPECT_EQ(Text(dlg, IDC_WRITE_DEAD_ZONE), "");
        EXPECT_TRUE(h.Boxes().empty());
    });
}

TEST(MainWindowPolling, ALampFlashesAtMostOncePerFlashTime) {
    MainWindowHarness h;
    h.Run([&](TestMainDlg& dlg) {
        fw::CDialog& window = dlg;
        int flashes = 0;
        const auto start = steady_clock::now();
        while (steady_clock::now() - start < milliseconds(160)) {
            dlg.OnActivity1(0, 0);
            if (window.IsTimerRunning(1082)) {
                ++flashes;
                window.KillTimer(1082);
            }
        }
        const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start).count();
        EXPECT_GE(flashes, 2);  // at 0, 50, 100 and 150 ms
        EXPECT_LE(flashes, elapsed / 50 + 1);
    });
}

TEST(MainWindowPolling, AWriteDuringAPassOnASilentMeterStartsAtOnce) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    h.Run([&](TestMainDlg& dlg) {
        HangAPollingPass(h, dlg);
        const std::size_t aborts = static_cast<std::size_t>(h.transport.Count("Abort"));
        // The window hands the write over and goes on: it never waits for the pass.
        const auto pressed = steady_clock::now();
        ASSERT_TRUE(fw::test::Click(dlg, IDC_WRITE_DEAD_ZONE));
        ASSERT_TRUE(fw::test::WaitUntil([&] { return WritesSent(h.transport) == 1; }));
        // At once, not when the hung pass would end (the bound leaves room for a loaded machine).
        EXPECT_LT(steady_clock::now() - pressed, milliseconds(2000));
        h.WaitForJobEnd(dlg);

        EXPECT_EQ(static_cast<std::size_t>(h.transport.Count("Abort")), aborts + 1);
        EXPECT_EQ(h.meter.Writes().size(), 1u);
        EXPECT_EQ(dlg.LinkAlive, 1);     // the ended pass kept the link
        EXPECT_TRUE(h.Boxes().empty());  // and showed nothing
        // Polling goes on after the write.
        const std::size_t after = h.transport.ExchangeCount();
        EXPECT_TRUE(h.transport.WaitForExchanges(after + 2));
        dlg.PollCurrent = 0;
    });
}

TEST(MainWindowPolling, TheStopCommandEndsAPassAndPollingGoesOn) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    h.Run([&](TestMainDlg& dlg) {
        HangAPollingPass(h, dlg);
        EXPECT_EQ(dlg.Busy, 0);
        EXPECT_TRUE(StopItemEnabled(dlg));  // offered for the pass too
        const std::size_t sent = h.transport.ExchangeCount();
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_STOP_PROCESS));
        EXPECT_EQ(h.transport.Count("Abort"), 1);
        EXPECT_TRUE(h.transport.WaitForExchanges(sent + 2));
        EXPECT_EQ(dlg.LinkAlive, 1);
        EXPECT_TRUE(h.Boxes().empty());
        dlg.PollCurrent = 0;
        ASSERT_TRUE(fw::test::WaitUntil([&] { return !dlg.PollingPassRuns(); }));
        EXPECT_FALSE(StopItemEnabled(dlg));
    });
}

TEST(MainWindowPolling, UntickingStopsPollingAfterThePassInProgress) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    // The meter holds its answers until the test lets them go.
    std::mutex gateMutex;
    std::condition_variable gateCv;
    bool held = false, open = true;
    const ScriptedTransport::Responder meter = h.meter.Responder();
    h.transport.SetResponder([&](const RecordedExchange& request) {
        std::unique_lock lock(gateMutex);
        held = !open;
        gateCv.notify_all();
        gateCv.wait(lock, [&] { return open; });
        held = false;
        return meter(request);
    });
    const auto holdAnswers = [&](bool hold) {
        std::lock_guard lock(gateMutex);
        open = !hold;
        gateCv.notify_all();
    };
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        holdAnswers(true);
        ASSERT_TRUE(fw::test::Click(dlg, IDC_POLL_CURRENT));  // ticked
        ASSERT_TRUE(fw::test::WaitUntil([&] {
            std::lock_guard lock(gateMutex);
            return held;
        }));
        ASSERT_TRUE(fw::test::Click(dlg, IDC_POLL_CURRENT));  // unticked during the pass
        EXPECT_EQ(dlg.PollCurrent, 0);
        const std::size_t sent = h.transport.ExchangeCount();
        holdAnswers(false);
        ASSERT_TRUE(fw::test::WaitUntil([&] { return !dlg.PollingPassRuns(); }));
        // The pass was not cut short: it ended by itself, and none followed.
        EXPECT_EQ(h.transport.Count("Abort"), 0);
        EXPECT_LE(h.transport.ExchangeCount(), sent + 1);
        EXPECT_EQ(dlg.LinkAlive, 1);
        EXPECT_TRUE(h.Boxes().empty());
    });
}

TEST(MainWindowPolling, ShutdownDuringAPassAbortsThenClosesThenReleases) {
    MainWindowHarness h;
    h.meter.LoadDefaults(20);
    std::size_t sent = 0;
    h.Run([&](TestMainDlg& dlg) {
        HangAPollingPass(h, dlg);
        sent = h.transport.ExchangeCount();
    });
    const auto calls = h.transport.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3], "Abort");
    EXPECT_EQ(calls[calls.size() - 2], "Close");
    EXPECT_EQ(calls.back(), "Release");
    EXPECT_EQ(h.transport.ExchangeCount(), sent);  // no pass began after the abort
    EXPECT_TRUE(h.Boxes().empty());
}

// The same press with the real transport, the meter emulator frozen in the
// middle of polling, and five tries of 3 s each.
TEST(MainWindowPollingEmulator, AWriteDuringAPassOnAStoppedMeterStartsAtOnce) {
    MainWindowHarness h;
    ASSERT_NO_FATAL_FAILURE(h.StartEmulator(
        testsupport::EmulatorOptions().Line(testsupport::EmulatorLine::Tcp).Frozen()));
    h.UseRealTransport();
    testsupport::EmulatorProcess& emu = h.emulator;
    h.Run([&](TestMainDlg& dlg) {
        ASSERT_TRUE(dlg.HasTransport());
        ChannelSettings channel = dlg.GetChannelSettings();
        channel.NumOfTry = 5;
        channel.ErrTimeout = 3;
        dlg.SetChannelSettings(channel);
        testsupport::ChooseEmulatedTcpMeter(dlg, emu.Port());
        h.Search(dlg);
        ASSERT_EQ(dlg.DeviceFound, 1);
        dlg.PollCurrent = 1;
        ASSERT_TRUE(fw::test::WaitUntil([&] { return dlg.PollingPassRuns(); }));

        ASSERT_EQ(::kill(emu.Pid(), SIGSTOP), 0);  // the meter stops answering
        const auto pressed = steady_clock::now();
        ASSERT_TRUE(fw::test::Click(dlg, IDC_WRITE_DEAD_ZONE));
        ASSERT_TRUE(fw::test::WaitUntil([&] { return dlg.Busy == 1; }));
        // At once, not after five tries of 3 s (the bound leaves room for a loaded machine).
        EXPECT_LT(steady_clock::now() - pressed, milliseconds(2000));
        EXPECT_EQ(dlg.LinkAlive, 1);

        dlg.PollCurrent = 0;
        dlg.StopProcess();
        h.WaitForJobEnd(dlg);
        ::kill(emu.Pid(), SIGCONT);
    });
    ::kill(emu.Pid(), SIGCONT);
}

}  // namespace
