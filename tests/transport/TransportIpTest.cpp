// Transport.so over TCP and UDP against the emulator on 127.0.0.1.
#include "tests/transport/TransportFixture.h"

#include "transport/Frame.h"

#include <asio.hpp>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;
using testsupport::ExchangeCall;

// Pairs the line the emulator serves with the connection type the transport is told to open; the
// two must name the same protocol.
struct IpLine {
    const char* name;
    EmulatorLine emulatorLine;
    int32_t type;
};

// Every TEST_P of this class runs once over TCP and once over UDP, so its expectations must hold
// for both a byte stream and separate datagrams.
class IpLineTest : public TransportFixture, public ::testing::WithParamInterface<IpLine> {
protected:
    // The options are taken by value because the line is filled in from the test parameter,
    // overriding whatever the caller set. The emulator must be up before ConnectIp, which opens
    // the line to it.
    void Start(EmulatorOptions options, int32_t readTimeoutMs = 300) {
        options.line = GetParam().emulatorLine;
        StartEmulator(options);
        ASSERT_EQ(ConnectIp(GetParam().type, readTimeoutMs), 0) << ErrorText();
    }
};

TEST_P(IpLineTest, ReadsTheFirmwareVersion) {
    Start(EmulatorOptions().Firmware(16));
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
    // An answer holds the address, the function code (0x66 for a read), the value length and the
    // value. The check bytes that end the frame on the wire are not handed over.
    EXPECT_EQ(call.Answer(), (std::vector<uint8_t>{1, 0x66, 1, 16}));
    EXPECT_EQ(events_.Sent(), 1);
    EXPECT_EQ(events_.Received(), 1);
}

TEST_P(IpLineTest, ReadsTheBuildDateTextOfUnknownLength) {
    Start(EmulatorOptions().Set(80, "01.02.2003"));
    ExchangeCall call;
    // Length 0 asks for a value whose size the caller does not know. The answer's third byte then
    // tells it: 3 leading bytes and 10 of text make the 13 expected below.
    call.request = ExchangeCall::Read(80, 0);
    ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
    const std::vector<uint8_t> answer = call.Answer();
    ASSERT_EQ(answer.size(), 13u);
    EXPECT_EQ(answer[2], 10);
    EXPECT_EQ(std::string(answer.begin() + 3, answer.end()), "01.02.2003");
}

TEST_P(IpLineTest, WriteNeedsThePasswordAndReachesTheMeter) {
    Start(EmulatorOptions().Password(34).Frozen(true));
    const float zone = 2.5f;
    std::vector<uint8_t> value(4);
    // The float travels as its raw bytes in memory order, and the read at the end of the test
    // expects the same four bytes back.
    std::memcpy(value.data(), &zone, 4);

    ExchangeCall refused;
    refused.request = ExchangeCall::Write(4, value);
    ASSERT_EQ(refused.Run(*transport_), 0) << ErrorText();  // an error bit is a good frame
    // 0xE5 is the write code 0x65 with the top bit set, and the byte after it is the error code.
    // Run still returns 0, because its status covers only the delivery of a frame, so a caller has
    // to look at the function code too.
    EXPECT_EQ(refused.Answer(), (std::vector<uint8_t>{1, 0xE5, 6}));

    // One off the right number, 34. The refusal is the same as for a write without a password, and
    // it must leave the next attempt, with the right one, still possible.
    ExchangeCall wrong;
    wrong.request = ExchangeCall::Write(176, {33, 0, 0, 0});
    ASSERT_EQ(wrong.Run(*transport_), 0);
    EXPECT_EQ(wrong.Answer(), (std::vector<uint8_t>{1, 0xE5, 6}));

    ExchangeCall password;
    password.request = ExchangeCall::Write(176, {34, 0, 0, 0});
    ASSERT_EQ(password.Run(*transport_), 0);
    EXPECT_EQ(password.Answer(), (std::vector<uint8_t>{1, 0x65, 0}));

    ExchangeCall write;
    write.request = ExchangeCall::Write(4, value);
    ASSERT_EQ(write.Run(*transport_), 0);
    EXPECT_EQ(write.Answer(), (std::vector<uint8_t>{1, 0x65, 0}));
    // The log line and the state show that the value arrived in the emulator, which the
    // acknowledgement alone would not prove.
    EXPECT_TRUE(emulator_.WaitForLog("WRITE 4 2.5", 1s));
    EXPECT_EQ(emulator_.State()["4"], "2.5");

    ExchangeCall back;
    back.request = ExchangeCall::Read(4, 4);
    ASSERT_EQ(back.Run(*transport_), 0);
    std::vector<uint8_t> expected{1, 0x66, 4};
    expected.insert(expected.end(), value.begin(), value.end());
    EXPECT_EQ(back.Answer(), expected);
}

TEST_P(IpLineTest, NoAnswerUsesEveryAttemptAndSaysTimeOut) {
    Start(EmulatorOptions().Args({"--no-answer"}), 100);
    ExchangeCall call;
    call.request = ExchangeCall::Read(5, 4);
    call.attempts = 3;
    call.pauseMs = 50;
    const auto start = Clock::now();
    EXPECT_NE(call.Run(*transport_), 0);
    const long elapsed = MsSince(start);
    EXPECT_TRUE(Contains(ErrorText(), "тайм-аут")) << ErrorText();
    EXPECT_TRUE(Contains(ErrorText(), "127.0.0.1")) << ErrorText();
    // Three tries of 100 ms with a 50 ms pause between them take at least 400 ms. The upper bound
    // of 700 ms also allows a pause after the last try and 250 ms of slack.
    EXPECT_GE(elapsed, 3 * 100 + 2 * 50);
    EXPECT_LE(elapsed, 3 * (100 + 50) + 250);
    EXPECT_EQ(events_.Sent(), 3);
    EXPECT_EQ(emulator_.CountLog("SKIP"), 3u);
}

TEST_P(IpLineTest, WrongCrcIsRecoveredByARetry) {
    Start(EmulatorOptions().Args({"--bad-crc", "1"}));
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    call.attempts = 2;
    ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
    // The first frame is spoiled and the second is good. Version 21 is what the emulator reports
    // when no Firmware is set.
    EXPECT_EQ(call.Answer(), (std::vector<uint8_t>{1, 0x66, 1, 21}));
    EXPECT_EQ(events_.Sent(), 2);
}

TEST_P(IpLineTest, EachFurtherTryIsReportedAsProgressWithItsNumber) {
    Start(EmulatorOptions().Args({"--bad-crc", "1", "--no-answer-first", "2"}), 100);
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    call.attempts = 4;
    ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
    std::vector<testsupport::TransportMessage> tries;
    for (const testsupport::TransportMessage& m : events_.Messages())
        if (Contains(m.text, "Попытка")) tries.push_back(m);
    // Two silent tries and a bad frame: the fourth try answers.
    ASSERT_EQ(tries.size(), 3u);
    // The first try is not announced, so the message for try n sits at index n - 2: try 2 at index
    // 0 and try 4 at index 2.
    for (int32_t n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(tries[n - 2].kind, kMsgProgress);
        EXPECT_EQ(tries[n - 2].value, n);
        EXPECT_EQ(tries[n - 2].text, "Попытка " + std::to_string(n) + " из 4");
    }
}

TEST_P(IpLineTest, WrongCrcOnTheOnlyAttemptFails) {
    Start(EmulatorOptions().Args({"--bad-crc", "1"}));
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    EXPECT_NE(call.Run(*transport_), 0);
    EXPECT_TRUE(Contains(ErrorText(), "контрольная сумма")) << ErrorText();
    // A failed exchange leaves the length untouched, so no part of the bad frame passes for an
    // answer.
    EXPECT_EQ(call.length, -1);
}

TEST_P(IpLineTest, WrongAddressIsRecoveredByARetry) {
    Start(EmulatorOptions().Address(7).Args({"--wrong-address", "1"}));
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    call.address = 7;
    call.attempts = 2;
    ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
    EXPECT_EQ(call.Answer(), (std::vector<uint8_t>{7, 0x66, 1, 21}));
    EXPECT_EQ(events_.Sent(), 2);
}

TEST_P(IpLineTest, FramesForAnotherAddressGetNoAnswer) {
    Start(EmulatorOptions().Address(7), 100);
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    // The emulator has address 7, so it stays silent instead of sending an error. To the caller
    // this looks the same as a dead line, and only the emulator's log tells the two apart.
    call.address = 8;
    EXPECT_NE(call.Run(*transport_), 0);
    EXPECT_TRUE(Contains(ErrorText(), "тайм-аут"));
    EXPECT_TRUE(emulator_.WaitForLog("IGNORED address 8", 1s));
}

TEST_P(IpLineTest, DelayJustInsideTheTimeOutIsAnswered) {
    Start(EmulatorOptions().Args({"--delay-ms", "150"}), 300);
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    EXPECT_EQ(call.Run(*transport_), 0) << ErrorText();
}

TEST_P(IpLineTest, DelayJustBeyondTheTimeOutTimesOut) {
    Start(EmulatorOptions().Args({"--delay-ms", "300"}), 150);
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    EXPECT_NE(call.Run(*transport_), 0);
    EXPECT_TRUE(Contains(ErrorText(), "тайм-аут")) << ErrorText();
    // The late answer arrives outside the exchange and is dropped before the next one.
    std::this_thread::sleep_for(350ms);
    ExchangeCall next;
    next.request = ExchangeCall::Read(2, 1);
    next.attempts = 1;
    EXPECT_NE(next.Run(*transport_), 0);  // still 300 ms late: times out again
}

// A late answer must never be taken for the next, different request: the
// version (21) must not come back as the network address (1).
TEST_P(IpLineTest, ALateAnswerIsNeverTakenForTheNextRequest) {
    struct Case {
        const char* name;
        int delayMs;
        int timeoutMs;
        int attempts;
        bool firstAnswered;  // a later try gets an earlier try's (true) answer
    };
    // In the second case the first try ends at 200 ms and its answer comes at 300 ms, during the
    // second try, which accepts it. The second try's own answer is then still on its way, due at
    // about 500 ms, when the address is asked for. The third case answers at once and shows that
    // ordinary traffic is not disturbed.
    const Case cases[] = {
        {"one try, answer after the time-out", 300, 200, 1, false},
        {"two tries, the first try's answer during the second", 300, 200, 2, true},
        {"answers within the time-out", 30, 300, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(EmulatorOptions().Firmware(21).Args({"--delay-ms", std::to_string(c.delayMs)}),
              c.timeoutMs);
        // Repeated on the same line, so that an answer left over from one round would show up in
        // the next.
        for (int round = 0; round < 3; ++round) {
            ExchangeCall version;
            version.request = ExchangeCall::Read(8, 1);
            version.attempts = c.attempts;
            const int32_t status = version.Run(*transport_);
            if (c.firstAnswered) {
                ASSERT_EQ(status, 0) << ErrorText();
                EXPECT_EQ(version.Answer(), (std::vector<uint8_t>{1, 0x66, 1, 21}));
            } else {
                EXPECT_NE(status, 0);
            }
            ExchangeCall address;
            address.request = ExchangeCall::Read(7, 1);
            // With a 300 ms delay and a 200 ms time-out, a single try could not succeed. Three
            // tries leave about 600 ms for the answer to come.
            address.attempts = 3;
            ASSERT_EQ(address.Run(*transport_), 0) << ErrorText();
            EXPECT_EQ(address.Answer(), (std::vector<uint8_t>{1, 0x66, 1, 1}));
        }
        // Each case needs an emulator with its own delay, so the line is closed and the process
        // stopped before Start runs again.
        transport_->Close();
        emulator_.Stop();
    }
}

TEST_P(IpLineTest, AnAbortedRequestsAnswerIsDroppedBeforeTheNext) {
    // The abort comes 20 ms into the exchange and the answer at about 60 ms, so each version
    // request ends with its answer still on the way. The address is asked for straight after that.
    Start(EmulatorOptions().Firmware(21).Args({"--delay-ms", "60"}), 1000);
    for (int round = 0; round < 5; ++round) {
        ExchangeCall version;
        version.request = ExchangeCall::Read(8, 1);
        std::thread stopper([&] {
            std::this_thread::sleep_for(20ms);
            transport_->Abort();
        });
        // EXPECT rather than ASSERT: an early return here would destroy a thread not yet joined,
        // which ends the whole program.
        EXPECT_NE(version.Run(*transport_), 0);
        stopper.join();
        ExchangeCall address;
        address.request = ExchangeCall::Read(7, 1);
        const auto start = Clock::now();
        ASSERT_EQ(address.Run(*transport_), 0) << ErrorText();
        EXPECT_EQ(address.Answer(), (std::vector<uint8_t>{1, 0x66, 1, 1}));
        // The aborted answer came within its round trip: no read time-out spent.
        EXPECT_LT(MsSince(start), 600);
    }
}

TEST_P(IpLineTest, OnADeadLineTheGuardCostsAtMostOneReadTimeOut) {
    Start(EmulatorOptions().Args({"--no-answer"}), 200);
    ExchangeCall first;
    first.request = ExchangeCall::Read(8, 1);
    EXPECT_NE(first.Run(*transport_), 0);
    const auto start = Clock::now();
    ExchangeCall second;
    second.request = ExchangeCall::Read(7, 1);
    EXPECT_NE(second.Run(*transport_), 0);
    // Its own try (200 ms) and at most one read time-out of waiting for the
    // first one's answer; the slack is for a loaded machine.
    EXPECT_LT(MsSince(start), 200 + 200 + 300);
    // The lower bound shows that the second request had a full try of its own and did not fail at
    // once because of the first.
    EXPECT_GE(MsSince(start), 200);
}

// Checks that whatever error the meter reports reaches the caller as a successful exchange. Reads
// come back with 0xE6 and writes with 0xE5, followed by the error code.
TEST_P(IpLineTest, ErrorCodesComeBackAsGoodFrames) {
    Start(EmulatorOptions().Firmware(21).Args({"--error=9:9", "--code1=40"}));
    struct Case {
        std::vector<uint8_t> body;
        std::vector<uint8_t> answer;
    };
    // The malformed write gives its length twice, as 4 and then as 3, so the two disagree. Code 1
    // is the one case here where a value, 5, follows the code.
    const Case cases[] = {
        {ExchangeCall::Read(176, 4), {1, 0xE6, 2}},  // write-only
        {ExchangeCall::Read(179, 4), {1, 0xE6, 2}},
        {ExchangeCall::Write(8, {5}), {1, 0xE5, 5}},     // read-only
        {ExchangeCall::Read(300, 4), {1, 0xE6, 3}},      // unknown
        {ExchangeCall::Read(5, 2), {1, 0xE6, 3}},        // L differs
        {{0x65, 0, 4, 0, 4, 3, 0, 0, 0}, {1, 0xE5, 4}},  // malformed write
        {ExchangeCall::Read(9, 4), {1, 0xE6, 9}},        // injected code
        {ExchangeCall::Read(40, 1), {1, 0xE6, 1, 5}},    // code 1 with the value
    };
    for (const Case& c : cases) {
        ExchangeCall call;
        call.request = c.body;
        ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
        EXPECT_EQ(call.Answer(), c.answer) << testsupport::EmulatorProcess::BinaryPath();
    }
}

TEST_P(IpLineTest, AnswerLongerThanTheBufferFails) {
    Start(EmulatorOptions().Set(80, "a text of twenty-six bytes"));
    ExchangeCall call;
    call.request = ExchangeCall::Read(80, 0);
    // The answer would take 3 + 26 = 29 bytes. Only the stated capacity is lowered; the array
    // behind it keeps its full zeroed size, so the test can look at byte 10 for a write past the
    // limit.
    call.capacity = 10;
    EXPECT_NE(call.Run(*transport_), 0);
    EXPECT_TRUE(Contains(ErrorText(), "буфер")) << ErrorText();
    EXPECT_EQ(call.answer[10], 0);  // nothing written past the capacity
}

TEST_P(IpLineTest, AbortEndsALongWaitWithin100Ms) {
    Start(EmulatorOptions().Args({"--no-answer"}), 5000);
    ExchangeCall call;
    call.request = ExchangeCall::Read(5, 4);
    call.attempts = 3;
    // Written by the stopper thread and read only after join, which orders the two accesses.
    Clock::time_point aborted;
    std::thread stopper([&] {
        std::this_thread::sleep_for(200ms);
        aborted = Clock::now();
        transport_->Abort();
    });
    const int32_t status = call.Run(*transport_);
    // Taken before join, so that the time the stopper thread needs to finish is not counted as the
    // transport's delay.
    const auto returned = Clock::now();
    stopper.join();
    EXPECT_NE(status, 0);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returned - aborted).count(),
              100);
    // The line stays open for the next exchange.
    emulator_.Stop();
}

TEST_P(IpLineTest, AbortWithNothingRunningChangesNothing) {
    Start(EmulatorOptions());
    // An abort with no exchange to end must not be remembered, or it would cancel the read that
    // follows.
    EXPECT_EQ(transport_->Abort(), 0);
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    EXPECT_EQ(call.Run(*transport_), 0) << ErrorText();
}

TEST_P(IpLineTest, CloseThenExchangeFailsAndCloseTwiceSucceeds) {
    Start(EmulatorOptions());
    EXPECT_EQ(transport_->Close(), 0);
    EXPECT_TRUE(events_.HasKind(kMsgLineClosed));
    // Closing a line that is already closed counts as success, so callers need not keep track of
    // whether it is open.
    EXPECT_EQ(transport_->Close(), 0);
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    EXPECT_NE(call.Run(*transport_), 0);
    EXPECT_TRUE(Contains(ErrorText(), "не открыта")) << ErrorText();
}

INSTANTIATE_TEST_SUITE_P(Lines, IpLineTest,
                         ::testing::Values(IpLine{"Tcp", EmulatorLine::Tcp, kConnectionTcp},
                                           IpLine{"Udp", EmulatorLine::Udp, kConnectionUdp}),
                         [](const auto& info) { return std::string(info.param.name); });

class TcpTest : public TransportFixture {};

TEST_F(TcpTest, PeerCloseFailsTheExchangeAndConnectReopens) {
    StartEmulator(EmulatorOptions().Line(EmulatorLine::Tcp).Args({"--drop-after", "1"}));
    ASSERT_EQ(ConnectIp(kConnectionTcp, 300), 0) << ErrorText();
    ExchangeCall first;
    first.request = ExchangeCall::Read(8, 1);
    ASSERT_EQ(first.Run(*transport_), 0) << ErrorText();
    // Waits until the emulator has really dropped the connection; otherwise the second exchange
    // might still find it open.
    ASSERT_TRUE(emulator_.WaitForLog("DROP TCP", 1s));
    ExchangeCall second;
    second.request = ExchangeCall::Read(8, 1);
    // Three tries with 500 ms pauses would take at least a second. Returning within 250 ms shows
    // that a lost line ends the exchange without further tries.
    second.attempts = 3;
    second.pauseMs = 500;
    const auto start = Clock::now();
    EXPECT_NE(second.Run(*transport_), 0);
    EXPECT_LT(MsSince(start), 250);  // at once, not after the attempts
    EXPECT_TRUE(events_.HasKind(kMsgLineLost));
    EXPECT_TRUE(Contains(ErrorText(), "закрыто")) << ErrorText();
    // Connect is called on the same object without a Close first, and it must replace the lost
    // line with a working one.
    ASSERT_EQ(ConnectIp(kConnectionTcp, 300), 0) << ErrorText();
    ExchangeCall third;
    third.request = ExchangeCall::Read(8, 1);
    EXPECT_EQ(third.Run(*transport_), 0) << ErrorText();
}

TEST_F(TcpTest, NoiseBeforeTheAnswerIsSkipped) {
    StartEmulator(EmulatorOptions().Line(EmulatorLine::Tcp).Args({"--noise", "5"}));
    ASSERT_EQ(ConnectIp(kConnectionTcp, 300), 0) << ErrorText();
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
    EXPECT_EQ(call.Answer(), (std::vector<uint8_t>{1, 0x66, 1, 21}));
    // One request sent means the frame was found behind the noise within the first try, not won by
    // a retry.
    EXPECT_EQ(events_.Sent(), 1);
}

TEST_F(TcpTest, RefusedConnectionNamesTheAddress) {
    // A port that was free a moment ago: nothing listens there.
    asio::io_context io;
    // Port 0 lets the system choose a free port. Closing the acceptor then leaves a number on
    // which a connection is refused.
    asio::ip::tcp::acceptor probe(io,
                                  asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const int port = probe.local_endpoint().port();
    probe.close();
    EXPECT_NE(ConnectIp(kConnectionTcp, 300, port), 0);
    EXPECT_TRUE(Contains(ErrorText(), "127.0.0.1:" + std::to_string(port))) << ErrorText();
    EXPECT_TRUE(Contains(ErrorText(), "отказано")) << ErrorText();
}

TEST_F(TcpTest, BadAddressTextIsRefused) {
    // 300 does not fit in a byte of an IPv4 address, so Connect must fail and quote the text it
    // was given. No emulator is needed.
    testsupport::ConnectBlock block(kConnectionTcp, 5000, 9600, "300.1.2.3", "", &events_);
    EXPECT_NE(transport_->Connect(block.Params()), 0);
    EXPECT_TRUE(Contains(ErrorText(), "300.1.2.3")) << ErrorText();
}

TEST_F(TcpTest, TwoObjectsWorkIndependently) {
    testsupport::EmulatorProcess second;
    StartEmulator(EmulatorOptions().Line(EmulatorLine::Tcp).Firmware(16));
    std::string error;
    ASSERT_TRUE(second.Start(
        EmulatorOptions().Line(EmulatorLine::Tcp).Firmware(20).Args({"--no-answer"}), &error))
        << error;
    ITransport* other = library_->Create();
    ASSERT_NE(other, nullptr);
    testsupport::RecordingEvents otherEvents;
    testsupport::ConnectBlock block(kConnectionTcp, second.Port(), 9600, "127.0.0.1", "",
                                    &otherEvents);
    // The constructor leaves this at 0, and Params() copies the settings, so it has to be set
    // before the Connect below. Two seconds keep the other object waiting while this one makes its
    // five exchanges.
    block.params.readTimeoutMs = 2000;
    ASSERT_EQ(other->Connect(block.Params()), 0) << other->GetErrorText();
    ASSERT_EQ(ConnectIp(kConnectionTcp, 300), 0) << ErrorText();

    // The other object waits in vain and is aborted; this one keeps working meanwhile.
    int32_t otherStatus = 0;
    std::thread waiting([&] {
        ExchangeCall call;
        call.request = ExchangeCall::Read(8, 1);
        otherStatus = call.Run(*other);
    });
    // Gives the other thread time to send its request, so the exchanges below run while that one
    // is waiting.
    std::this_thread::sleep_for(50ms);
    for (int i = 0; i < 5; ++i) {
        ExchangeCall call;
        call.request = ExchangeCall::Read(8, 1);
        ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
        EXPECT_EQ(call.Answer()[3], 16);
    }
    other->Abort();
    waiting.join();
    // Read only after join. The separate counts that follow, five and one, show that neither
    // object reported to the other's events.
    EXPECT_NE(otherStatus, 0);
    EXPECT_EQ(events_.Sent(), 5);
    EXPECT_EQ(otherEvents.Sent(), 1);
    other->Close();
    // Create leaves the object to the caller. It is released while otherEvents, whose address it
    // was given, still exists.
    other->Release();
}

// A TCP peer on 127.0.0.1 playing a script, for what the emulator does not
// do: bytes it sends unasked, or after an answer.
class ScriptedTcpPeer {
public:
    // One move of the script, in this order: read a request if asked to, wait, then send the
    // bytes.
    struct Step {
        bool afterRequest;  // reads one 8-byte read request first
        int delayMs;
        std::vector<uint8_t> bytes;
    };

    // The acceptor listens on a port chosen by the system before the thread starts, so Port() is
    // valid and a connection can be made as soon as the constructor returns.
    explicit ScriptedTcpPeer(std::vector<Step> steps)
        : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}),
          socket_(io_),
          thread_([this, steps = std::move(steps)] { Play(steps); }) {}

    ~ScriptedTcpPeer() {
        // Unblocks an accept (with a connection of its own, closed at once)
        // or a read that the test no longer feeds; the same on every system.
        std::error_code ec;
        asio::ip::tcp::socket knock(io_);
        knock.connect(acceptor_.local_endpoint(), ec);
        knock.close(ec);
        ::shutdown(socket_.native_handle(), asio::socket_base::shutdown_both);
        // Comes after both wake-ups, since the thread may be blocked in either accept or read and
        // joining first could wait forever.
        thread_.join();
    }

    int Port() const { return acceptor_.local_endpoint().port(); }

private:
    void Play(const std::vector<Step>& steps) {
        std::error_code ec;
        acceptor_.accept(socket_, ec);
        for (const Step& step : steps) {
            // Address, five body bytes and two check bytes: the size of one read request. A failed
            // accept, read or write ends the script at the next step, because ec is carried along.
            std::vector<uint8_t> request(8);
            if (!ec && step.afterRequest) asio::read(socket_, asio::buffer(request), ec);
            if (ec) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(step.delayMs));
            asio::write(socket_, asio::buffer(step.bytes), ec);
        }
        // Until the transport closes the line.
        uint8_t rest[64];
        while (!ec) socket_.read_some(asio::buffer(rest), ec);
    }

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket socket_;
    // Declared last because the thread starts during construction and uses the members above,
    // which must already exist.
    std::thread thread_;
};

std::vector<uint8_t> OneByteAnswer(uint8_t value) {
    return wire::BuildAnswerFrame(1, 0x66, 1, &value, 1);
}

// Puts two frames into one write, so the second follows the first with no gap.
std::vector<uint8_t> Joined(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Whatever a peer sent that no try took is dropped before the next request:
// on a new line, after an answer, after a frame that was not taken. The
// stale frame (99) would pass for the answer of the request that follows (1).
TEST_F(TcpTest, BytesNoTryTookAreDroppedBeforeTheNextRequest) {
    std::vector<uint8_t> badCrc = OneByteAnswer(1);
    // Inverting the last byte, part of the checksum, makes a frame that is complete but must be
    // rejected.
    badCrc.back() ^= 0xFF;
    struct Case {
        const char* name;
        std::vector<ScriptedTcpPeer::Step> steps;
        std::vector<bool> answered;  // exchange by exchange: gets 1, or fails
    };
    // In the last case the damaged frame uses up the only try, and 99 follows 50 ms later with no
    // request pending. The second exchange must then return 1, the answer to its own request.
    const Case cases[] = {
        {"sent on connection",
         {{false, 0, OneByteAnswer(99)}, {true, 0, OneByteAnswer(1)}},
         {true}},
        {"sent with an answer",
         {{true, 0, Joined(OneByteAnswer(1), OneByteAnswer(99))}, {true, 0, OneByteAnswer(1)}},
         {true, true}},
        {"sent after a frame with a wrong CRC",
         {{true, 0, badCrc}, {false, 50, OneByteAnswer(99)}, {true, 0, OneByteAnswer(1)}},
         {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTcpPeer peer(c.steps);
        ASSERT_EQ(ConnectIp(kConnectionTcp, 300, peer.Port()), 0) << ErrorText();
        for (const bool answered : c.answered) {
            // Longer than the 50 ms delay in the script, so the stale frame has arrived before the
            // request is sent. Without this wait the test could pass merely because 99 came too
            // late.
            std::this_thread::sleep_for(100ms);  // the unasked bytes are there
            ExchangeCall call;
            call.request = ExchangeCall::Read(7, 1);
            call.attempts = 1;
            if (!answered) {
                EXPECT_NE(call.Run(*transport_), 0);
                EXPECT_TRUE(Contains(ErrorText(), "контрольная сумма")) << ErrorText();
                continue;
            }
            ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
            EXPECT_EQ(call.Answer(), (std::vector<uint8_t>{1, 0x66, 1, 1}));
        }
        // Ends the peer's last read loop and frees the transport for the next case, which connects
        // to a new port.
        transport_->Close();
    }
}

class UdpTest : public TransportFixture {};

TEST_F(UdpTest, DatagramFromAnotherSenderIsIgnored) {
    StartEmulator(
        EmulatorOptions().Line(EmulatorLine::Udp).Frozen(true).Args({"--foreign-datagram"}));
    ASSERT_EQ(ConnectIp(kConnectionUdp, 300), 0) << ErrorText();
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    // With a single try, a false datagram that spoiled the exchange could not be hidden by a
    // retry.
    call.attempts = 1;
    ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
    EXPECT_EQ(call.Answer(), (std::vector<uint8_t>{1, 0x66, 1, 21}));  // not the false 0xEA
    // Proves that the foreign datagram was really sent, so the right answer above was not just the
    // result of a quiet line.
    EXPECT_EQ(emulator_.CountLog("FOREIGN"), 1u);
}

// A UDP peer on 127.0.0.1 that answers the n-th request with the value n
// and sends each answer twice, the copy `copyAfterMs` later, as a datagram
// network may deliver it.
class TwiceAnsweringUdpPeer {
public:
    explicit TwiceAnsweringUdpPeer(int copyAfterMs)
        : socket_(io_, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
          thread_([this, copyAfterMs] { Play(copyAfterMs); }) {}

    ~TwiceAnsweringUdpPeer() {
        // A datagram of its own wakes the peer's wait to see the stop.
        stop_ = true;
        std::error_code ec;
        asio::ip::udp::socket knock(io_, asio::ip::udp::v4());
        // The stop flag is already set at this point, so the thread sees it as soon as the receive
        // returns.
        knock.send_to(asio::buffer("", 1), socket_.local_endpoint(), 0, ec);
        thread_.join();
    }

    int Port() const { return socket_.local_endpoint().port(); }

private:
    void Play(int copyAfterMs) {
        uint8_t value = 0;
        for (;;) {
            uint8_t request[64];
            asio::ip::udp::endpoint from;
            std::error_code ec;
            socket_.receive_from(asio::buffer(request), from, 0, ec);
            // Checked before the error, so that a receive that failed during shutdown cannot send
            // the loop back to waiting.
            if (stop_) return;
            if (ec) continue;
            const std::vector<uint8_t> answer = OneByteAnswer(++value);
            socket_.send_to(asio::buffer(answer), from, 0, ec);
            // The peer does not receive during this pause. A request that comes meanwhile waits in
            // the socket and is answered after the copy has gone out.
            std::this_thread::sleep_for(std::chrono::milliseconds(copyAfterMs));
            socket_.send_to(asio::buffer(answer), from, 0, ec);
        }
    }

    asio::io_context io_;
    asio::ip::udp::socket socket_;
    std::atomic<bool> stop_{false};
    // Declared after the socket and the stop flag because the thread uses both from the moment it
    // starts.
    std::thread thread_;
};

// A copy of an answer that arrives after its exchange ended is never taken
// for the answer of the next request.
TEST_F(UdpTest, ADuplicatedAnswerIsNeverTakenForTheNextRequest) {
    TwiceAnsweringUdpPeer peer(20);
    ASSERT_EQ(ConnectIp(kConnectionUdp, 300, peer.Port()), 0) << ErrorText();
    // The peer counts its requests, so a stale copy gives itself away: taken for the second
    // answer, it would carry 1 where 2 is expected.
    for (uint8_t expected = 1; expected <= 3; ++expected) {
        ExchangeCall call;
        call.request = ExchangeCall::Read(7, 1);
        call.attempts = 1;
        ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
        EXPECT_EQ(call.Answer(), (std::vector<uint8_t>{1, 0x66, 1, expected}));
        std::this_thread::sleep_for(100ms);  // the copy is there before the next request
    }
}

TEST_F(UdpTest, UnreachablePortFailsAfterTheAttempts) {
    asio::io_context io;
    asio::ip::udp::socket probe(io,
                                asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const int port = probe.local_endpoint().port();
    probe.close();
    // UDP has no handshake, so connecting succeeds even with nobody on the port. The failure can
    // only show in the exchange.
    ASSERT_EQ(ConnectIp(kConnectionUdp, 100, port), 0) << ErrorText();
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    call.attempts = 2;
    const auto start = Clock::now();
    EXPECT_NE(call.Run(*transport_), 0);
    EXPECT_LT(MsSince(start), 1000);
    // Both tries were sent, so an unreachable port does not cut the attempts short the way a
    // closed TCP connection does.
    EXPECT_EQ(events_.Sent(), 2);
}

}  // namespace
