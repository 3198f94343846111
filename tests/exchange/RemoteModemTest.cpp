// Programming the remote modem: a one-off type-4 connection.
#include "exchange/EngineTexts.h"
#include "tests/exchange/EngineFixture.h"

namespace {

using namespace test_support;

class RemoteModem : public EngineTest {
protected:
    // An ASSERT in a helper leaves only the helper. After a timeout the calling test goes on, so
    // its later checks may fail as well.
    void Program(const std::string& init = "AT&F&R1E0V0&D0X0S0=2S7=120&W") {
        engine.QueueRemoteModemSetup(init);
        ASSERT_TRUE(engine.WaitIdle());
    }
};

TEST_F(RemoteModem, SendsTheStringOverTheConfiguredPort) {
    ChannelSettings s;
    s.CommNum = 2;
    s.BaudRate = 2400;
    s.DialMode = 1;
    s.ModemConnectTimeout = 90;
    // With this set to 0, the HardwareTout of 300 below arrives unchanged as readTimeoutMs.
    s.UseCalcHwTout = 0;
    s.HardwareTout = 300;
    engine.SetChannelSettings(s);
    Program();
    // The channel is closed before connecting and again after success, with no exchange in
    // between: the connection exists only to deliver the string.
    EXPECT_EQ(transport.Calls(), (std::vector<std::string>{"Close", "Connect", "Close"}));
    const auto c = transport.Connects().at(0);
    EXPECT_EQ(c.params.type, 4);
    EXPECT_EQ(c.params.port, 2);
    EXPECT_EQ(c.params.speed, 2400);
    // The line end is added for sending only; the string kept by the engine, checked below, stays
    // without it.
    EXPECT_EQ(c.text1, "AT&F&R1E0V0&D0X0S0=2S7=120&W\r\n");
    EXPECT_EQ(c.text2, "");
    EXPECT_EQ(c.params.dialMode, 1);
    EXPECT_EQ(c.params.readTimeoutMs, 300);
    EXPECT_EQ(c.params.connectTimeoutS, 90);
    EXPECT_EQ(c.params.mode, 0);
    EXPECT_TRUE(c.events);
    EXPECT_EQ(engine.Pictures().back(), 140);
    EXPECT_EQ(engine.Timers().back(), (std::pair<int, int>{2, 750}));
    EXPECT_EQ(engine.GetRemoteModemInitString(), "AT&F&R1E0V0&D0X0S0=2S7=120&W");
    EXPECT_EQ(engine.WorkerCommand, kWorkerIdle);
    EXPECT_EQ(engine.Busy, 0);
    // The normal connection's records are untouched.
    EXPECT_EQ(engine.GetLastConnectParams().type, 0);
    EXPECT_EQ(engine.GetLastConnectParams().text1, nullptr);
    EXPECT_EQ(engine.GetExchangeOptions(), (std::array<int32_t, 6>{}));
    EXPECT_TRUE(engine.Boxes().empty());
}

TEST_F(RemoteModem, ATimeoutShowsTheConnectionMessageEvenThoughCloseFollows) {
    // Code 1 is also used by the "ERROR" case of the next test, so it is the text that selects the
    // engine's own connection message here. The closing Close succeeds and must not replace the
    // failed status of Connect.
    transport.QueueConnect({1, "Модем не ответил: тайм-аут"});
    Program();
    EXPECT_EQ(transport.Calls(), (std::vector<std::string>{"Close", "Connect", "Close"}));
    EXPECT_EQ(engine.BoxTexts(), std::vector<std::string>{"Не удалось установить соединение!"});
    EXPECT_EQ(engine.Boxes()[0].caption, "Информация");
    EXPECT_EQ(engine.Pictures().back(), 142);
}

TEST_F(RemoteModem, OtherFailuresShowTheTransportTextUnlessQuiet) {
    transport.QueueConnect({1, "ERROR"});
    Program();
    EXPECT_EQ(engine.BoxTexts(), std::vector<std::string>{"ERROR"});

    engine.ClearRecords();
    // Quiet holds back the box only; the failure still shows in the picture.
    engine.Quiet = 1;
    transport.QueueConnect({1, "ERROR"});
    Program();
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_EQ(engine.Pictures().back(), 142);
}

TEST_F(RemoteModem, ACloseFailureBeforeConnectingEndsIt) {
    // Close fails before Connect is tried, so the single Close is the whole sequence.
    transport.SetClose({1, "Порт занят"});
    Program();
    EXPECT_EQ(transport.Calls(), std::vector<std::string>{"Close"});
    EXPECT_EQ(engine.BoxTexts(), std::vector<std::string>{"Порт занят"});
    EXPECT_EQ(engine.Boxes()[0].caption, "Информация");
    EXPECT_EQ(engine.Pictures().back(), 142);
}

TEST_F(RemoteModem, ASecondSetupAskedForMeanwhileFollowsTheFirst) {
    ScriptedStatus first;
    // Runs while the first Connect is in progress, so the second setup is queued with the first
    // still unfinished. It must neither be lost nor change the string already being sent.
    first.during = [&] { engine.QueueRemoteModemSetup("ATZ2"); };
    transport.QueueConnect(first);
    Program("ATZ1");
    ASSERT_TRUE(engine.WaitIdle());
    const auto connects = transport.Connects();
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects[0].text1, "ATZ1\r\n");
    EXPECT_EQ(connects[1].text1, "ATZ2\r\n");
    // The wait picture while each runs, then its outcome.
    EXPECT_EQ(engine.Pictures(), (std::vector<int>{139, 140, 139, 140}));
}

TEST(RemoteModemWithoutTransport, ShowsTheLibraryMessage) {
    // A bare engine instead of the fixture: no transport is given to it, and the worker has to be
    // started by hand.
    RecordingEngine engine;
    engine.StartWorker();
    // Set on purpose: unlike the transport's failure texts, this message appears even when Quiet
    // is 1.
    engine.Quiet = 1;
    engine.QueueRemoteModemSetup("ATZ");
    ASSERT_TRUE(engine.WaitIdle());
    EXPECT_EQ(engine.BoxTexts(),
              std::vector<std::string>{"Не была загружена библиотека транспорта!"});
    EXPECT_EQ(engine.Boxes()[0].caption, "Ошибка");
    EXPECT_EQ(engine.Pictures().back(), 142);
}

}  // namespace
