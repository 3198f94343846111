// Starting and stopping jobs, the job frame in the window, notifications.
#include "exchange/EngineTexts.h"
#include "tests/exchange/EngineFixture.h"

#include <thread>

namespace {

using namespace test_support;
namespace id = res::maindlg;

TEST_F(EngineTest, AJobShowsItsProgressInTheWindow) {
    engine.SetField(id::IDC_DEAD_ZONE, "36");
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {4}, 1015));
    const std::vector<std::string> expected = {
        "picture 139",   "text 1005 ",         "text 1015 X",        "timer 4 controls 0",
        "enable 1015 1", "text 1005 Записано", "timer 4 controls 1", "picture 140",
        "Repaint",       "text 1015 ",
    };
    EXPECT_EQ(engine.Log(), expected);
    EXPECT_EQ(engine.Timers().back(), (std::pair<int, int>{2, 750}));
    EXPECT_EQ(engine.TimerCount(4), 2);
    EXPECT_EQ(engine.StatusPictureId, 140);
    EXPECT_EQ(engine.ControlsEnabled, 1);
    EXPECT_EQ(engine.TriggerControl, 0);
}

TEST_F(EngineTest, AnEmptyListDoesNothingEvenWhileAJobRuns) {
    EXPECT_FALSE(engine.RunRequests(PreparedJob{}));
    EXPECT_EQ(engine.WorkerCommand, kWorkerIdle);

    transport.QueueReply(ScriptedReply::BlockUntilAbort());
    ASSERT_TRUE(engine.StartJob(kJobList, kCommandRead, {5}, 0));
    ASSERT_TRUE(transport.WaitUntilBlocked());
    ASSERT_TRUE(engine.WaitBusy());
    // RunRequests with an empty list while Busy: no stop either. (The worker
    // waits inside the transport; the abort below orders its next read.)
    EXPECT_FALSE(engine.RunRequests(PreparedJob{}));
    EXPECT_EQ(transport.Count("Abort"), 0);
    engine.StopProcess();
    ASSERT_TRUE(engine.WaitIdle());
}

TEST_F(EngineTest, ASecondCommandStopsTheRunningJobQuietly) {
    // The abort makes the read fail with a text of its own, so the missing box below is due to
    // Quiet and not to an empty text.
    transport.QueueReply(ScriptedReply::BlockUntilAbort("Обмен прерван пользователем"));
    ASSERT_TRUE(engine.StartJob(kJobList, kCommandRead, {5, 3}, 0));
    ASSERT_TRUE(transport.WaitUntilBlocked());
    ASSERT_TRUE(engine.WaitBusy());
    // The second command stops the first and does not start.
    EXPECT_FALSE(engine.StartJob(kJobList, kCommandRead, {1, 2}, 0));
    ASSERT_TRUE(engine.WaitIdle());
    EXPECT_EQ(transport.Count("Abort"), 1);
    EXPECT_EQ(transport.ExchangeCount(), 1u);  // neither 3 nor 1, 2
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_EQ(engine.Quiet, 1);
    EXPECT_EQ(engine.Pictures().back(), 142);
    // The next command runs.
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {1, 2}));
    // One read from the stopped job plus the two of this one.
    EXPECT_EQ(transport.ExchangeCount(), 3u);
}

TEST_F(EngineTest, AStopBetweenTwoRequestsEndsTheList) {
    // The stop arrives while the first answer is on its way: the abort finds
    // no exchange running, and the list must still end before the next one.
    bool stopped = false;
    // StopProcess is called from inside the exchange, so it must not wait for the job to end. The
    // flag limits it to one stop: a wrongly sent second request would be answered normally and
    // show up in the count.
    transport.SetResponder([&](const RecordedExchange& r) {
        if (!stopped) {
            stopped = true;
            engine.StopProcess();
        }
        return meter.Answer(r);
    });
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {5, 3, 1}));
    EXPECT_EQ(transport.ExchangeCount(), 1u);
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_EQ(engine.Pictures().back(), 142);
}

TEST_F(EngineTest, AFailedAbortShowsTheTransportText) {
    transport.SetAbort({1, "Не удалось прервать обмен"});
    // The abort is requested even with no job running. Its failure is shown although Quiet is set
    // by the same call.
    EXPECT_FALSE(engine.StopProcess());
    const auto boxes = engine.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Не удалось прервать обмен");
    EXPECT_EQ(boxes[0].caption, "Информация");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(engine.Quiet, 1);
}

TEST_F(EngineTest, ATransportFailureShowsItsTextUnlessQuiet) {
    transport.QueueFailure("Превышен тайм-аут ожидания ответа");
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {5, 3}));
    // The first failure ends the list, so 3 is not sent and there is a single box.
    EXPECT_EQ(transport.ExchangeCount(), 1u);
    const auto boxes = engine.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Превышен тайм-аут ожидания ответа");
    EXPECT_EQ(boxes[0].caption, "Информация");
    EXPECT_EQ(engine.LinkAlive, 0);
}

TEST_F(EngineTest, ExchangeCarriesTheAddressAndTheOptionsOfTheConnection) {
    engine.GetValueStore().SetNetAddress(1);
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {5}));
    const auto e = transport.Exchanges().at(0);
    EXPECT_EQ(e.address, 1);
    // Attempts and pause come from the channel record when a line is opened; a job run before that
    // sends zeros.
    EXPECT_EQ(e.attempts, 0);  // no connection yet: the options are zero
    EXPECT_EQ(e.pauseMs, 0);
    EXPECT_EQ(e.reserved1, (std::array<int32_t, 4>{}));
    EXPECT_EQ(e.reserved2, (std::array<int32_t, 4>{}));
    EXPECT_EQ(engine.LinkAlive, 1);
}

TEST(EngineWithoutTransport, EveryListEndsAtItsFirstRequest) {
    RecordingEngine engine;
    engine.StartWorker();
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {5, 3}));
    const auto boxes = engine.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Недопустимое значение указателя на интерфейс передачи (NULL)!");
    // In a list, the null transport is reported like any failed exchange, as information. A search
    // reports the same text as an error.
    EXPECT_EQ(boxes[0].caption, "Информация");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
    // Without a transport a stop counts as successful, so callers need no check of their own.
    EXPECT_TRUE(engine.StopProcess());  // nothing to abort
}

struct MessageCase {
    uint32_t kind;
    int32_t quiet;
    bool shown;
    bool kept;  // the text stays as the last message
};

TEST(EngineMessages, KindsAndQuiet) {
    const MessageCase cases[] = {
        {0, 0, false, true}, {1, 0, true, false}, {2, 0, true, false},  {3, 0, true, false},
        {4, 0, true, false}, {5, 0, true, false}, {6, 0, false, true},  {7, 0, false, false},
        {8, 0, false, true}, {0, 1, false, true}, {1, 1, false, true},  {3, 1, false, true},
        {5, 1, false, true}, {6, 1, false, true}, {7, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " quiet " << c.quiet);
        RecordingEngine engine;
        engine.Quiet = c.quiet;
        EXPECT_EQ(engine.OnMessage("Линия занята", c.kind, 1), 0);
        // Recorded now (the transport may hold its lock), shown by the worker
        // once the transport call has returned.
        EXPECT_TRUE(engine.Boxes().empty());
        engine.ShowTransportMessages();
        const auto boxes = engine.Boxes();
        ASSERT_EQ(boxes.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(boxes[0].text, "Линия занята");
            EXPECT_EQ(boxes[0].caption, "Информация");
            EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
        }
        EXPECT_EQ(engine.LastMessage(), c.kept ? "Линия занята" : "");
        EXPECT_EQ(engine.LinkState, 1);
    }
    RecordingEngine engine;
    engine.OnMessage(nullptr, 6, 0);
    EXPECT_EQ(engine.LastMessage(), "");
    EXPECT_EQ(engine.LinkState, 0);
}

TEST(EngineNotifications, ActivityStartsTheLampTimersOnceTheWindowExists) {
    // Before initialisation the signals are still answered with 0, but no timer is started.
    RecordingEngine early(false);  // before the window's initialisation
    EXPECT_EQ(early.OnActivity1(0, 0), 0);
    EXPECT_EQ(early.OnActivity2(0, 0), 0);
    EXPECT_TRUE(early.Timers().empty());

    RecordingEngine engine;
    EXPECT_EQ(engine.OnActivity1(0, 0), 0);
    EXPECT_EQ(engine.OnActivity2(5, 6), 0);
    EXPECT_EQ(engine.Timers(), (std::vector<std::pair<int, int>>{{1082, 1}, {1083, 1}}));
}

TEST_F(EngineTest, TransportActivityDuringAnExchangeFlashesTheLamps) {
    // The events pointer normally reaches the transport through Connect. This job runs without a
    // search, so it is set by hand.
    transport.SetEvents(&engine);
    transport.SetNotifyActivity(true);
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {5, 3}));
    // One flash of each lamp per exchange: two reads, two starts.
    EXPECT_EQ(engine.TimerCount(1082), 2);
    EXPECT_EQ(engine.TimerCount(1083), 2);
}

TEST_F(EngineTest, ShutdownStopsTheJobThenReleasesTheTransport) {
    transport.QueueReply(ScriptedReply::BlockUntilAbort());
    ASSERT_TRUE(engine.StartJob(kJobList, kCommandRead, {5, 3}, 0));
    ASSERT_TRUE(transport.WaitUntilBlocked());
    engine.Shutdown();
    const auto calls = transport.Calls();
    ASSERT_GE(calls.size(), 4u);
    // The order is fixed: the abort frees the blocked worker, then the line is closed, and the
    // transport is released last, when nothing uses it any more.
    EXPECT_EQ(calls[calls.size() - 3], "Abort");
    EXPECT_EQ(calls[calls.size() - 2], "Close");
    EXPECT_EQ(calls.back(), "Release");
    EXPECT_EQ(transport.ExchangeCount(), 1u);
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_FALSE(engine.HasTransport());
    engine.Shutdown();  // a second call changes nothing
    // The first Shutdown dropped the transport, so the second has nothing to release.
    EXPECT_EQ(transport.Count("Release"), 1);
}

TEST_F(EngineTest, StatusPictureZeroMeansIdle) {
    engine.ShowStatusPicture(0);
    EXPECT_EQ(engine.StatusPictureId, 143);
    EXPECT_EQ(engine.Pictures().back(), 143);
}

// A job prepared by the window while the worker polls keeps its fields.
TEST_F(EngineTest, JobsPreparedDuringPollingKeepTheirFields) {
    // Polling needs an answered exchange first; this read of 8 provides it.
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {8}));  // LinkAlive := 1
    engine.PollCurrent = 1;
    ASSERT_TRUE(transport.WaitForExchanges(5));
    engine.SetField(id::IDC_COMPARATOR1, "3.6");
    // Repeated so that the jobs are prepared at different moments of the polling passes.
    for (int k = 0; k < 20; ++k) {
        ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {44}));
    }
    engine.PollCurrent = 0;
    ASSERT_TRUE(engine.WaitIdle());
    // Every write went out as a write of 44; polling sent only reads of 5 and 3.
    int writes = 0;
    // The first byte tells the commands apart: 0x65 is a write, 0x66 a read. The field's 3.6 goes
    // out as 1.0. A polling pass that overwrote a prepared job would turn up as a wrong body or a
    // missing write.
    for (const auto& body : transport.Bodies()) {
        if (body[0] == 0x65) {
            EXPECT_EQ(body, WriteBody(44, FloatBytes(1.0f)));
            ++writes;
        } else {
            EXPECT_TRUE(body == ReadBody(5, 4) || body == ReadBody(3, 4) || body == ReadBody(8, 1));
        }
    }
    EXPECT_EQ(writes, 20);
    EXPECT_TRUE(engine.Boxes().empty());
}

}  // namespace
