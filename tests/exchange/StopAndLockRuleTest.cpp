// A stop sticks whenever it comes, no message box is shown under a lock, and
// closing during a hung exchange ends promptly.
#include "abi/MessageKinds.h"
#include "params/ParamCatalogue.h"
#include "tests/exchange/EngineFixture.h"

#include <chrono>

namespace {

using namespace test_support;
using namespace std::chrono_literals;
namespace id = res::maindlg;
using Clock = std::chrono::steady_clock;

TEST_F(EngineTest, WhatTheTransportReportsDuringACallIsShownOnceAfterIt) {
    // A lost line: the transport reports it (under its lock) and fails the
    // exchange with the same text.
    const std::string lost = "Связь по линии TCP 127.0.0.1:5000 потеряна";
    ScriptedReply reply = ScriptedReply::Failure(lost);
    reply.message = ScriptedMessage{lost, kMsgLineLost, 0};
    transport.QueueReply(reply);
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {5}));
    EXPECT_EQ(engine.BoxTexts(), std::vector<std::string>{lost});
    EXPECT_EQ(engine.LastMessage(), "");
    // The fixture checks that the box came after the call (no lock held).
}

TEST_F(EngineTest, AReportDuringAConnectIsShownAfterIt) {
    ScriptedStatus busy(1, "Абонент занят");
    busy.message = ScriptedMessage{"Модем: BUSY", kMsgModemResult, 0};
    transport.QueueConnect(busy);
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(engine.BoxTexts(), (std::vector<std::string>{"Модем: BUSY", "Абонент занят"}));
}

TEST_F(EngineTest, AStopWhileTheWriteIsPreparedKeepsItOffTheLine) {
    // Firmware 21 stamps the time first: the stop comes during the stamp,
    // before the real write goes out.
    SetFirmware(21);
    engine.SetField(id::IDC_DEAD_ZONE, "36");
    transport.SetResponder([&](const RecordedExchange& r) {
        if (r.body.size() > 2 && r.body[2] == params::kTimeStamp) engine.StopProcess();
        return meter.Answer(r);
    });
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {params::kDeadZone}, 1015));
    ASSERT_EQ(transport.ExchangeCount(), 1u);
    EXPECT_EQ(transport.Bodies()[0][2], params::kTimeStamp);
    EXPECT_EQ(engine.Pictures().back(), 142);
    EXPECT_TRUE(engine.Boxes().empty());
}

class EngineBeforeTheWorker : public EngineTest {
protected:
    EngineBeforeTheWorker() { startWorker = false; }
};

TEST_F(EngineBeforeTheWorker, AStopBeforeTheJobIsTakenSendsNothing) {
    engine.SetField(id::IDC_DEAD_ZONE, "36");
    ASSERT_TRUE(engine.StartJob(kJobList, kCommandWrite, {params::kDeadZone}, 0));
    engine.StopProcess();
    engine.StartWorker();
    ASSERT_TRUE(engine.WaitIdle());
    EXPECT_EQ(transport.ExchangeCount(), 0u);
    EXPECT_EQ(engine.Pictures().back(), 142);
    // A stop given while nothing ran does not touch the next command.
    engine.StopProcess();
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {params::kDeadZone}));
    EXPECT_EQ(transport.ExchangeCount(), 1u);
    EXPECT_EQ(engine.Pictures().back(), 140);
}

TEST_F(EngineTest, ClosingDuringAHungExchangeEndsWithinASecondThoughTheFirstAbortIsLost) {
    engine.ShutdownPauseMs = 500;  // as the program has it
    ScriptedReply hang = ScriptedReply::BlockUntilAbort();
    hang.abortsToEnd = 2;  // the first abort came just before the call: lost
    transport.QueueReply(hang);
    ASSERT_TRUE(engine.StartJob(kJobList, kCommandRead, {5, 3}, 0));
    ASSERT_TRUE(transport.WaitUntilBlocked());
    const auto start = Clock::now();
    engine.Shutdown();
    EXPECT_LT(Clock::now() - start, 1000ms);
    EXPECT_GE(transport.Count("Abort"), 2);
    EXPECT_EQ(transport.ExchangeCount(), 1u);
    EXPECT_TRUE(transport.Released());
}

TEST_F(EngineTest, ACommandDuringAPassEndsItAndRunsAfterIt) {
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {8}));  // LinkAlive := 1
    transport.QueueReply(ScriptedReply::BlockUntilAbort());
    engine.PollCurrent = 1;
    ASSERT_TRUE(transport.WaitUntilBlocked());
    ASSERT_TRUE(engine.PollingPassRuns());
    const std::size_t before = transport.ExchangeCount();
    // Handed over at once: the window never waits for the pass.
    ASSERT_TRUE(engine.StartJob(kJobList, kCommandRead, {1, 2}, 0));
    engine.PollCurrent = 0;
    ASSERT_TRUE(engine.WaitIdle());
    const auto bodies = transport.Bodies();
    ASSERT_GE(bodies.size(), before + 2);
    // The pass sent nothing more after its aborted request; the job's two went out.
    EXPECT_EQ(bodies[before], ReadBody(1, 4));
    EXPECT_EQ(bodies[before + 1], ReadBody(2, 1));
    EXPECT_EQ(engine.LinkAlive, 1);
    EXPECT_TRUE(engine.Boxes().empty());
}

}  // namespace
