// From the chosen device to an open line and back.
#include "exchange/EngineTexts.h"
#include "tests/exchange/EngineFixture.h"
#include "transport/SystemText.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

using namespace test_support;

// Turns a chosen device and a channel record into the transport's Close and Connect calls, and
// checks how the line is then reused, hung up or reported as failed. Choose stores the target in
// the engine, Search connects if needed and reads the meter, and the assertions inspect the calls
// the scripted transport recorded. NeedConnect, LinkState and Quiet carry the state between these
// steps: whether a line must be opened, whether it is up, and whether a failed connect stays
// without a box. Scripted results are queued before the search that consumes them.
ChannelSettings Channel() {
    ChannelSettings s;
    s.CommNum = 3;
    s.BaudRate = 9600;
    s.InitString = "ATZ";
    s.DialMode = 1;
    s.ModemConnectTimeout = 120;
    s.UseCalcHwTout = 0;
    s.HardwareTout = 400;
    s.NumOfTry = 4;
    s.ErrTimeout = 2;
    return s;
}

class Connection : public EngineTest {
protected:
    // What SelectDevice does after the node base window's OK.
    void Choose(const std::string& node, const std::string& type, const std::string& phone,
                const std::string& netNumber, const std::string& ip = "",
                const std::string& port = "") {
        // Asking for a new line here is not final: when the node is the same and its modem call is
        // still up, the next search sends no Connect in spite of it.
        engine.NeedConnect = true;
        const auto nodeData = NodeData(node, type, phone);
        const auto device = DeviceRecord("Расходомер", netNumber, ip, port);
        engine.ApplyChosenDevice(nodeData.data(), device.data());
    }
};

// The expected block. port and text1 change meaning with the type: COM number and init string for
// Direct and Modem, IP port and address for the two network types.
struct BlockCase {
    const char* name;
    std::string type;
    int32_t connectionType;
    int32_t port;
    std::string text1;
    int32_t connectTimeout;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class ConnectBlock : public Connection, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(ConnectBlock, IsBuiltFromTheTargetAndTheChannelSettings) {
    const BlockCase& c = GetParam();
    engine.SetChannelSettings(Channel());
    // IP address and port are given for the serial types too, so those cases also show that the
    // values are ignored there. Address 1 is the fixture meter's, which lets the search succeed.
    Choose("Котельная", c.type, "84951234567", "1", "127.0.0.1", "4001");
    ASSERT_TRUE(engine.Search());
    // Close goes out before the first Connect too, when no line has been opened yet.
    EXPECT_EQ(transport.Calls().at(0), "Close");
    EXPECT_EQ(transport.Calls().at(1), "Connect");
    const auto connects = transport.Connects();
    ASSERT_EQ(connects.size(), 1u);
    const ConnectParams& p = connects[0].params;
    EXPECT_EQ(p.type, c.connectionType);
    EXPECT_EQ(p.port, c.port);
    EXPECT_EQ(p.speed, 9600);
    // text2 is the target's phone. Only a modem choice stores one, so on this fresh engine it is
    // empty for the other three types.
    EXPECT_EQ(connects[0].text1, c.text1);
    // The phone travels for every type.
    EXPECT_EQ(connects[0].text2, c.connectionType == 1 ? "84951234567" : "");
    EXPECT_EQ(p.dialMode, 1);
    EXPECT_EQ(p.readTimeoutMs, 400);
    // ModemConnectTimeout (120) counts for the modem alone; the other types get 25 whatever the
    // channel record says.
    EXPECT_EQ(p.connectTimeoutS, c.connectTimeout);
    EXPECT_EQ(p.mode, 2);
    EXPECT_EQ(p.reserved[0], 0);
    EXPECT_EQ(p.reserved[1], 0);
    EXPECT_EQ(p.reserved[2], 0);
    EXPECT_TRUE(connects[0].events);

    // The engine keeps its own copy of the last block. Its text1 is a C string, hence the
    // comparison by content.
    const ConnectParams last = engine.GetLastConnectParams();
    EXPECT_EQ(last.type, p.type);
    EXPECT_EQ(last.port, p.port);
    EXPECT_EQ(last.connectTimeoutS, p.connectTimeoutS);
    EXPECT_STREQ(last.text1, c.text1.c_str());
    EXPECT_EQ(last.events, static_cast<ITransportEvents*>(&engine));
    // 4 is NumOfTry; 2000 is ErrTimeout, 2 s turned into milliseconds. The other four stay zero.
    EXPECT_EQ(engine.GetExchangeOptions(), (std::array<int32_t, 6>{4, 2000, 0, 0, 0, 0}));
    // Every request of the connection carries the options.
    for (const auto& e : transport.Exchanges()) {
        EXPECT_EQ(e.attempts, 4);
        EXPECT_EQ(e.pauseMs, 2000);
    }
    EXPECT_EQ(engine.DeviceFound, 1);
}

// The serial rows expect CR LF appended to the "ATZ" of the channel record; the network rows send
// the address with nothing added.
INSTANTIATE_TEST_SUITE_P(
    Types, ConnectBlock,
    ::testing::Values(BlockCase{"Direct", kTypeDirect1251, 0, 3, "ATZ\r\n", 25},
                      BlockCase{"Modem", kTypeModem1251, 1, 3, "ATZ\r\n", 120},
                      BlockCase{"Udp", "IP network(UDP)", 2, 4001, "127.0.0.1", 25},
                      BlockCase{"Tcp", "IP network(TCP)", 5, 4001, "127.0.0.1", 25}),
    [](const auto& info) { return std::string(info.param.name); });

// UseCalcHwTout = 1 overrides HardwareTout: the block carries 0 instead of 400. No device is
// chosen, so the engine's initial target is used, and it takes the init string like a serial line.
// Of the 300 characters 257 are kept, which makes 259 with CR LF.
TEST_F(Connection, TheTransportComputesTheReadTimeoutWhenAsked) {
    ChannelSettings s = Channel();
    s.UseCalcHwTout = 1;
    s.InitString = std::string(300, 'A');
    engine.SetChannelSettings(s);
    ASSERT_TRUE(engine.Search());
    const auto c = transport.Connects().at(0);
    EXPECT_EQ(c.params.readTimeoutMs, 0);
    // A string too long for the buffer is cut so that CR LF still fits.
    EXPECT_EQ(c.text1, std::string(257, 'A') + "\r\n");
}

// Apart from name and type, the fields are what the target must hold after the second choice,
// including what it keeps from the first.
struct ChoiceCase {
    const char* name;
    std::string type;
    int32_t connectionType;
    std::string phone;
    std::string ip;
    int32_t port;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class DeviceChoice : public Connection, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DeviceChoice, MapsTheNodesConnectionType) {
    const ChoiceCase& c = GetParam();
    // A previous modem target.
    Choose("Старый", kTypeModem1251, "111", "3", "10.0.0.9", "77");
    // Phone, address and port all differ from the first choice, so each expected value shows which
    // choice it came from.
    Choose("Узел", c.type, "222", "300", "192.168.1.5", "950");
    const auto target = engine.GetTarget();
    EXPECT_EQ(target.ConnectionType, c.connectionType);
    EXPECT_EQ(target.Phone, c.phone);
    EXPECT_EQ(target.IpAddress, c.ip);
    EXPECT_EQ(target.IpPort, c.port);
    // Whatever the type, the choice itself is taken.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.TargetNode.data())), "Узел");
    EXPECT_EQ(engine.GetValueStore().NetAddress(), 44);  // 300, low 8 bits
    // Applying a device stops the running process, which sets Quiet. The next search has to lift
    // it again, or its connect failure would show no box.
    EXPECT_EQ(engine.Quiet, 1);
}

// A choice overwrites only the parameters its type uses. Direct keeps phone 111, Modem replaces it
// with 222, and the network types set address and port but keep 111. The address stays empty after
// a modem choice although the first record held 10.0.0.9. Type names are matched as Windows-1251
// bytes, so the same word in UTF-8 counts as unknown.
INSTANTIATE_TEST_SUITE_P(
    Types, DeviceChoice,
    ::testing::Values(ChoiceCase{"Direct", kTypeDirect1251, 0, "111", "", 0},
                      ChoiceCase{"Modem", kTypeModem1251, 1, "222", "", 0},
                      ChoiceCase{"Udp", "IP network(UDP)", 2, "111", "192.168.1.5", 950},
                      ChoiceCase{"Tcp", "IP network(TCP)", 5, "111", "192.168.1.5", 950},
                      // Unknown texts keep the previous type and its parameters.
                      ChoiceCase{"Unknown", "IP network", 1, "111", "", 0},
                      ChoiceCase{"Empty", "", 1, "111", "", 0},
                      ChoiceCase{"Utf8NotWin1251", "прямое", 1, "111", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Connection, AModemCallIsReusedForAnotherDeviceOfTheSameNode) {
    ScriptedStatus up;
    // The link state arrives as a message during Connect. Without it LinkState would not become 1,
    // and there would be no call to reuse.
    up.message = ScriptedMessage{"CONNECT 9600", kMsgLinkState, 1};
    transport.QueueConnect(up);
    Choose("Насосная", kTypeModem1251, "5551234", "1");
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(engine.LinkState, 1);
    EXPECT_TRUE(engine.CanBreakConnection());

    // Another device of the same node: same call, new address.
    ScriptedMeter second(2);
    second.LoadDefaults(15);
    // Routing by address gives each request the meter it was meant for, so a search with the old
    // address would still succeed. The address check below is what catches that.
    transport.SetResponder([&](const RecordedExchange& r) {
        return r.address == 2 ? second.Answer(r) : meter.Answer(r);
    });
    // From here the counts cover the second search alone.
    transport.ClearRecords();
    Choose("Насосная", kTypeModem1251, "5551234", "2");
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(transport.Count("Connect"), 0);
    EXPECT_EQ(transport.Count("Close"), 0);
    EXPECT_EQ(transport.Exchanges().at(0).address, 2);
    EXPECT_EQ(engine.DeviceFound, 1);

    // A device of another modem node: the line is closed and the number dialled.
    transport.QueueConnect(up);
    transport.ClearRecords();
    Choose("Котельная", kTypeModem1251, "5559876", "1");
    ASSERT_TRUE(engine.Search());
    // A different node name ends the reuse even though the line is up: one Close, then one Connect
    // with the new phone.
    EXPECT_EQ(transport.Count("Close"), 1);
    ASSERT_EQ(transport.Connects().size(), 1u);
    EXPECT_EQ(transport.Connects()[0].text2, "5559876");
    const auto connected = engine.GetConnectedNode();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(connected.data())), "Котельная");
    // The lambda refers to the local second, while the worker outlives this test body. The
    // fixture's meter is put back before second is destroyed.
    transport.SetResponder(meter.Responder());
}

// The reason is taken from wire::SystemReason instead of being spelled out, so the expected text
// follows the system's own wording for EACCES.
const std::string kNoSerialAccess =
    "Не удалось открыть порт COM1 (/dev/ttyS0): " + wire::SystemReason(EACCES);

struct FailureCase {
    const char* name;
    std::string errorText;
    std::string shown;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ConnectFailure : public Connection, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConnectFailure, ShowsItsMessageAndLeavesTheLineToReopen) {
    Choose("Узел", kTypeDirect1251, "", "1");
    transport.QueueConnect({1, GetParam().errorText});
    // Search returns true even though the connect fails; the outcome shows in the boxes and the
    // engine's state.
    ASSERT_TRUE(engine.Search());
    const auto boxes = engine.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetParam().shown);
    EXPECT_EQ(boxes[0].caption, "Информация");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(boxes[0].owner, BoxOwner::MainWindow);
    // A failed connect leaves no trace of a connection: no connected node, zero options, no
    // request sent. NeedConnect stays set, so the next search tries again.
    EXPECT_TRUE(engine.NeedConnect);
    EXPECT_EQ(engine.GetConnectedNode(), (std::array<uint8_t, kNodeDataSize>{}));
    EXPECT_EQ(engine.GetExchangeOptions(), (std::array<int32_t, 6>{}));
    EXPECT_EQ(transport.ExchangeCount(), 0u);
}

// The timeout text is replaced by a general message; the other texts reach the user unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConnectFailure,
    ::testing::Values(FailureCase{"Timeout", "Превышен тайм-аут соединения (25 с)",
                                  "Не удалось установить соединение!"},
                      FailureCase{"OtherText", "Порт /dev/ttyS2 не открыт: нет доступа",
                                  "Порт /dev/ttyS2 не открыт: нет доступа"},
                      FailureCase{"Busy", "BUSY", "BUSY"},
                      // The transport's whole text for a port the user may not open.
                      FailureCase{"SerialPermission", kNoSerialAccess, kNoSerialAccess}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Connection, AConnectFailureAfterAStopIsQuiet) {
    ScriptedStatus failing{1, "Превышен тайм-аут соединения"};
    // The stop runs inside Connect and sets Quiet before the failure is returned. Without it the
    // same failure would open a box.
    failing.during = [&] { engine.StopProcess(); };  // "Остановить процесс..." while dialling
    transport.QueueConnect(failing);
    ASSERT_TRUE(engine.Search());
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_TRUE(engine.NeedConnect);
}

TEST_F(Connection, ACloseFailureIsShownAsAnError) {
    transport.SetClose({1, "Не удалось закрыть порт"});
    ASSERT_TRUE(engine.Search());
    const auto boxes = engine.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Не удалось закрыть порт");
    EXPECT_EQ(boxes[0].caption, "Ошибка");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
    EXPECT_EQ(transport.Count("Connect"), 0);
    // Also when Quiet: hanging up reports it (the worker closes the line).
    engine.ClearRecords();
    EXPECT_TRUE(engine.BreakConnection());
    EXPECT_EQ(engine.Quiet, 1);
    ASSERT_TRUE(engine.WaitFor([&] { return !engine.Boxes().empty(); }));
    EXPECT_EQ(engine.BoxTexts(), std::vector<std::string>{"Не удалось закрыть порт"});
}

TEST(ConnectionWithoutTransport, TheNullMessageIsShownAndNothingElseHappens) {
    RecordingEngine engine;
    engine.StartWorker();
    ASSERT_TRUE(engine.Search());
    const auto boxes = engine.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Недопустимое значение указателя на интерфейс передачи (NULL)!");
    EXPECT_EQ(boxes[0].caption, "Ошибка");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
    EXPECT_TRUE(engine.NeedConnect);
    EXPECT_EQ(engine.GetLastConnectParams().text1, nullptr);

    engine.ClearRecords();
    EXPECT_TRUE(engine.BreakConnection());
    ASSERT_TRUE(engine.WaitFor([&] { return !engine.Boxes().empty(); }));
    EXPECT_EQ(
        engine.BoxTexts(),
        std::vector<std::string>{"Недопустимое значение указателя на интерфейс передачи (NULL)!"});
}

TEST_F(Connection, HangingUpAbortsThenClosesAndForgetsTheDevice) {
    ScriptedStatus up;
    up.message = ScriptedMessage{"", kMsgLinkState, 1};
    transport.QueueConnect(up);
    Choose("Насосная", kTypeModem1251, "5551234", "1");
    ASSERT_TRUE(engine.Search());
    ASSERT_TRUE(engine.CanBreakConnection());
    transport.ClearRecords();
    EXPECT_TRUE(engine.BreakConnection());
    ASSERT_TRUE(engine.WaitFor([&] { return transport.Count("Close") == 1; }));
    EXPECT_EQ(transport.Calls(), (std::vector<std::string>{"Abort", "Close"}));
    EXPECT_EQ(engine.Quiet, 1);
    EXPECT_TRUE(engine.NeedConnect);
    EXPECT_EQ(engine.LinkState, 0);
    EXPECT_EQ(engine.DeviceFound, 0);
    EXPECT_FALSE(engine.CanBreakConnection());
    // The next search dials again.
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(transport.Count("Connect"), 1);
}

TEST_F(Connection, AFailedAbortEndsTheHangUpSilently) {
    transport.SetAbort({1, "Прервать нельзя"});
    // A failed abort stops the hang-up before Close and shows nothing, whereas the same failure in
    // StopProcess opens a box.
    EXPECT_FALSE(engine.BreakConnection());
    EXPECT_EQ(transport.Count("Close"), 0);
    EXPECT_TRUE(engine.Boxes().empty());
}

// A modem line that is up, or an IP line that is open, can be closed.
TEST_F(Connection, BreakingIsOfferedForAModemLineThatIsUpAndAnOpenIpLine) {
    struct Case {
        std::string type;
        int32_t linkState;
        bool offered;
    };
    const Case cases[] = {{kTypeModem1251, 1, true},
                          {kTypeModem1251, 0, false},
                          {kTypeDirect1251, 1, false},
                          {"IP network(TCP)", 0, true},
                          {"IP network(UDP)", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + " " + std::to_string(c.linkState));
        Choose("Узел", c.type, "1", "1", "127.0.0.1", "1");
        engine.LinkState = 0;
        ASSERT_TRUE(engine.Search());
        engine.LinkState = c.linkState;
        EXPECT_EQ(engine.CanBreakConnection(), c.offered);
    }
}

// The worker never sees a half-changed channel record.
TEST_F(Connection, EachConnectionUsesOneWholeRecord) {
    // The records differ in init string, port and speed. The string tells which record a
    // connection used, and the other two must then match it. Both strings are short enough not to
    // be cut.
    ChannelSettings a = Channel();
    a.InitString = std::string(200, 'a');
    a.CommNum = 1;
    ChannelSettings b = Channel();
    b.InitString = std::string(100, 'b');
    b.CommNum = 2;
    b.BaudRate = 115200;
    engine.SetChannelSettings(a);
    std::atomic<bool> stop{false};
    std::thread editor([&] {
        // The editor starts with b and alternates without pause, so the record keeps changing
        // while the worker connects.
        for (int i = 0; !stop; ++i) engine.SetChannelSettings(i % 2 ? a : b);
    });
    for (int k = 0; k < 30; ++k) {
        // Without this the second search would use the open line, and fewer than 30 connects would
        // be recorded.
        engine.NeedConnect = true;
        ASSERT_TRUE(engine.Search());
    }
    stop = true;
    editor.join();
    const auto connects = transport.Connects();
    ASSERT_EQ(connects.size(), 30u);
    for (const auto& c : connects) {
        const bool isA = c.text1 == a.InitString + "\r\n";
        const bool isB = c.text1 == b.InitString + "\r\n";
        ASSERT_TRUE(isA || isB);
        EXPECT_EQ(c.params.port, isA ? 1 : 2);
        EXPECT_EQ(c.params.speed, isA ? 9600 : 115200);
    }
}

TEST_F(Connection, AChosenDeviceStopsTheRunningJobFirst) {
    transport.QueueReply(ScriptedReply::BlockUntilAbort());
    ASSERT_TRUE(engine.StartJob(kJobList, kCommandRead, {5, 3}, 0));
    // The choice must come while the first read is in progress, otherwise there would be nothing
    // to abort.
    ASSERT_TRUE(transport.WaitUntilBlocked());
    Choose("Узел", kTypeDirect1251, "", "9");
    // Busy is already 0 when Choose returns, without a wait here: applying the device waits for
    // the job to end, so the new address cannot slip under a running list.
    EXPECT_EQ(engine.Busy, 0);
    EXPECT_EQ(transport.Count("Abort"), 1);
    EXPECT_EQ(transport.ExchangeCount(), 1u);
    EXPECT_EQ(engine.GetValueStore().NetAddress(), 9);
    // The search that follows runs in full.
    ScriptedMeter nine(9);
    nine.LoadDefaults(15);
    transport.SetResponder(nine.Responder());
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(engine.DeviceFound, 1);
    // nine is local, so the responder goes back to the fixture's meter before it is destroyed.
    transport.SetResponder(meter.Responder());
}

TEST_F(Connection, ASearchStartedWhileAJobRunsFollowsItsEnd) {
    transport.QueueReply(ScriptedReply::BlockUntilAbort());
    ASSERT_TRUE(engine.StartJob(kJobList, kCommandRead, {5, 3}, 0));
    ASSERT_TRUE(transport.WaitUntilBlocked());
    ASSERT_TRUE(engine.WaitBusy());
    // Unlike a second StartJob, which only stops the running job, a search stops it and then runs
    // itself.
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(engine.DeviceFound, 1);
    const auto bodies = transport.Bodies();
    EXPECT_EQ(bodies.at(1), ReadBody(8, 1));  // 3 was never sent
    EXPECT_TRUE(engine.Boxes().empty());
}

}  // namespace
