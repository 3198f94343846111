// The emulated meter's own rules: error codes, access through the password,
// firmware differences, values that live with time.
#include "emulator/DeviceModel.h"
#include "tests/support/EmulatorProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Builds a read request: letter 'f', parameter number with the high byte first, a zero byte, then
// the value length. Read(300, 4) gives 66 01 2C 00 04.
Bytes Read(uint16_t n, uint8_t l) {
    return {0x66, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 0, l};
}

// Builds a write request: letter 'e', number, a zero byte, the length twice, then the value.
// Write(4, {1, 2}) gives 65 00 04 00 02 02 01 02.
Bytes Write(uint16_t n, Bytes value) {
    // The sized constructor zeroes the bytes, which is why body[3] is never assigned.
    Bytes body(6 + value.size());
    body[0] = 0x65;
    body[1] = static_cast<uint8_t>(n >> 8);
    body[2] = static_cast<uint8_t>(n);
    // The length is one byte, so a value may have at most 255 bytes.
    body[4] = body[5] = static_cast<uint8_t>(value.size());
    std::copy(value.begin(), value.end(), body.begin() + 6);
    return body;
}

// Copies the float as it lies in memory, so the byte order is the host's.
Bytes Float(float f) {
    Bytes b(4);
    std::memcpy(b.data(), &f, 4);
    return b;
}

// The counterpart for integer answers. The value must hold at least four bytes; the size is not
// checked here.
int32_t Int32(const Bytes& b) {
    int32_t v;
    std::memcpy(&v, b.data(), 4);
    return v;
}

class DeviceModelTest : public ::testing::Test {
protected:
    // The time is an argument counted from start, so tests move through minutes without sleeping.
    emu::DeviceReply Ask(const Bytes& body, std::chrono::milliseconds at = 0ms) {
        return model.Handle(body.data(), body.size(), start + at);
    }
    emu::Clock::time_point start = emu::Clock::now();
    emu::DeviceSettings settings;
    // Declared last because members are initialised in declaration order and the model is built
    // from settings and start.
    emu::DeviceModel model{settings, start};
};

struct CodeCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Bytes body;
    uint8_t code;
};

class DeviceCodes : public DeviceModelTest, public ::testing::WithParamInterface<CodeCase> {};

// Each case gets a fresh fixture, so no password has been given before the request.
TEST_P(DeviceCodes, AnswerWithTheCode) { EXPECT_EQ(Ask(GetParam().body).code, GetParam().code); }

// The cases also fix which check wins. Without access, a wrong length still gives 3 and a
// read-only parameter 5; only a well-formed write to a setting gets as far as 6. Malformed
// requests, such as two length bytes of 4 and 3, give 4.
INSTANTIATE_TEST_SUITE_P(
    Codes, DeviceCodes,
    ::testing::Values(
        CodeCase{"ReadOk", Read(8, 1), emu::kOk}, CodeCase{"ReadPassword", Read(176, 4), 2},
        CodeCase{"ReadTimeStamp", Read(179, 4), 2}, CodeCase{"UnknownNumber", Read(300, 4), 3},
        CodeCase{"ReadWrongL", Read(4, 2), 3}, CodeCase{"TextReadNeedsL0", Read(80, 4), 3},
        CodeCase{"WriteReadOnly", Write(1, Float(1)), 5},
        CodeCase{"WriteWrongL", Write(4, {1, 2}), 3},
        CodeCase{"ByteThreeNotZero", Bytes{0x66, 0, 8, 1, 1}, 4},
        CodeCase{"UnknownLetter", Bytes{0x67, 0, 8, 0, 1}, 4},
        CodeCase{"ReadWithExtraBytes", Bytes{0x66, 0, 8, 0, 1, 0}, 4},
        CodeCase{"WriteCopiesOfLDiffer", Bytes{0x65, 0, 4, 0, 4, 3, 0, 0, 0}, 4},
        CodeCase{"SettingWithoutAccess", Write(4, Float(1)), 6},
        CodeCase{"WrongPassword", Write(176, {13, 0, 0, 0}), 6},
        CodeCase{"TimeStampNeedsNoAccess", Write(179, {1, 2, 3, 4}), emu::kOk}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceModelTest, PasswordGrantsAccessForTheSetTime) {
    // The accepted password is the number 12, sent as four bytes with the lowest first.
    EXPECT_EQ(Ask(Write(176, {12, 0, 0, 0})).code, emu::kOk);
    EXPECT_EQ(Ask(Write(40, {9}), 1s).code, emu::kOk);
    EXPECT_EQ(Ask(Read(40, 1), 1s).value, Bytes{9});
    // One second past the limit, counted from the password at 0 s.
    EXPECT_EQ(Ask(Write(40, {8}), std::chrono::seconds(settings.accessSeconds + 1)).code,
              kCodeNoAccess);
}

TEST(DeviceModel, AccessForANumberOfWrites) {
    emu::DeviceSettings s;
    // Limits access by count. All requests below carry the same time, so the refusal cannot come
    // from a timeout.
    s.accessWrites = 2;
    const auto t = emu::Clock::now();
    emu::DeviceModel model(s, t);
    auto ask = [&](const Bytes& b) { return model.Handle(b.data(), b.size(), t).code; };
    EXPECT_EQ(ask(Write(176, {12, 0, 0, 0})), emu::kOk);
    // The password write does not use up the allowance: two more writes pass and the third is
    // refused.
    EXPECT_EQ(ask(Write(40, {1})), emu::kOk);
    EXPECT_EQ(ask(Write(40, {2})), emu::kOk);
    EXPECT_EQ(ask(Write(40, {3})), kCodeNoAccess);
}

TEST(DeviceModel, WrongPasswordTakesAccessAway) {
    const auto t = emu::Clock::now();
    emu::DeviceModel model(emu::DeviceSettings{}, t);
    auto ask = [&](const Bytes& b) { return model.Handle(b.data(), b.size(), t).code; };
    EXPECT_EQ(ask(Write(176, {12, 0, 0, 0})), emu::kOk);
    // A wrong password is not merely refused, it also ends the access granted just before, so the
    // following write fails too.
    EXPECT_EQ(ask(Write(176, {11, 0, 0, 0})), kCodeNoAccess);
    EXPECT_EQ(ask(Write(40, {1})), kCodeNoAccess);
}

TEST(DeviceModel, FirmwareDecidesWhatIsKnown) {
    const auto t = emu::Clock::now();
    struct Case {
        int firmware;
        uint16_t number;
        uint8_t l;
        uint8_t code;
    };
    // Code 3 also stands for a wrong length, so each case uses the parameter's proper length, 0
    // for the text parameter 80. Parameter 80 is unknown to firmware 15 and known to 16.
    for (const Case c : {Case{15, 80, 0, 3}, Case{15, 28, 4, 3}, Case{15, 4, 4, 0},
                         Case{16, 80, 0, 0}, Case{20, 48, 2, 0}}) {
        emu::DeviceSettings s;
        s.firmware = c.firmware;
        emu::DeviceModel model(s, t);
        const Bytes body = Read(c.number, c.l);
        EXPECT_EQ(model.Handle(body.data(), body.size(), t).code, c.code)
            << c.firmware << " " << c.number;
    }
    emu::DeviceSettings old;
    old.firmware = 20;
    emu::DeviceModel model(old, t);
    // DeviceCodes shows this same write accepted with the default settings, so the firmware number
    // alone causes the refusal here.
    const Bytes stamp = Write(179, {1, 2, 3, 4});
    EXPECT_EQ(model.Handle(stamp.data(), stamp.size(), t).code, 3);  // no time stamp before 21
}

TEST_F(DeviceModelTest, TotalsGrowWithTheFlowAndTimeRuns) {
    const int32_t forward0 = Int32(Ask(Read(28, 4)).value);
    const int32_t minutes0 = Int32(Ask(Read(27, 4)).value);
    // Ten minutes at about 4 l/s: some 2400 l, i.e. 240 counts of 10 l (exponent 1).
    const int32_t forward1 = Int32(Ask(Read(28, 4), 600s).value);
    const int32_t minutes1 = Int32(Ask(Read(27, 4), 600s).value);
    // The tolerance leaves room for a flow that varies: 200 to 280 counts are 2000 to 2800 l, a
    // mean of about 3.3 to 4.7 l/s.
    EXPECT_NEAR(forward1 - forward0, 240, 40);
    EXPECT_EQ(minutes1 - minutes0, 10);
    // Parameter 30 is 28 minus 29. All three are read for the same moment, which is why exact
    // equality can be expected.
    const int32_t total = Int32(Ask(Read(30, 4), 600s).value);
    EXPECT_EQ(total, forward1 - Int32(Ask(Read(29, 4), 600s).value));
}

TEST_F(DeviceModelTest, FlowAndAdcCodeChangeAndAgree) {
    float flowA, flowB, adc;
    // The reply is a temporary that lives until the end of the full statement, so its bytes are
    // still valid during the copy.
    std::memcpy(&flowA, Ask(Read(5, 4), 1s).value.data(), 4);
    std::memcpy(&flowB, Ask(Read(5, 4), 16s).value.data(), 4);
    // Asked for the same moment as flowB, as the two must agree. The line rises 1475 codes per
    // l/s, so 4 l/s would give 7150.
    std::memcpy(&adc, Ask(Read(3, 4), 16s).value.data(), 4);
    EXPECT_NE(flowA, flowB);
    EXPECT_GT(flowA, 0);
    // The calibration line: 1250 at 0 l/s, 30750 at 20 l/s.
    EXPECT_NEAR(adc, 1250 + flowB * (30750 - 1250) / 20, 1);
}

TEST(DeviceModel, FrozenValuesStayAndSetValuesAreUsed) {
    emu::DeviceSettings s;
    s.frozen = true;
    const auto t = emu::Clock::now();
    emu::DeviceModel model(s, t);
    std::string error;
    // The text is converted to the parameter's own type: "2.5" comes back as the four bytes of a
    // float, while "abc" stays three characters without a terminator.
    ASSERT_TRUE(model.SetFromText(5, "2.5", error)) << error;
    ASSERT_TRUE(model.SetFromText(80, "abc", error)) << error;
    // The password parameter cannot be set this way.
    EXPECT_FALSE(model.SetFromText(176, "1", error));
    const Bytes flow = Read(5, 4), text = Read(80, 0);
    // Asked 100 s later, when a running model would have moved on.
    EXPECT_EQ(model.Handle(flow.data(), flow.size(), t + 100s).value, Float(2.5f));
    EXPECT_EQ(model.Handle(text.data(), text.size(), t).value, (Bytes{'a', 'b', 'c'}));
}

TEST(EmulatorProgram, StopsCleanlyOnSigint) {
    testsupport::EmulatorProcess emulator;
    std::string error;
    // Must stop the test on failure, because kill needs a real process id; zero or a negative
    // number addresses whole groups of processes.
    ASSERT_TRUE(emulator.Start(testsupport::EmulatorOptions(), &error)) << error;
    ::kill(emulator.Pid(), SIGINT);
    // The signal is handled in the other process, so the log line is waited for, up to two
    // seconds.
    EXPECT_TRUE(emulator.WaitForLog("STOPPED", 2s));
}

// What a command of the emulator prints, and its exit status (-1 when it
// could not be started).
struct CommandRun {
    std::string text;
    // Holds the raw value from pclose, not the plain exit code: on Linux an exit code of 1 arrives
    // as 256. Compare it with zero only.
    int status = -1;
};

// Runs the command through the shell and collects its standard output; error output is included
// only if the command redirects it. A program that does not exist still starts the shell, so it
// gives a positive status and not -1.
CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.text.append(buffer, n);
    // Waits for the command to end, after its output has been read to the end.
    run.status = ::pclose(pipe);
    return run;
}

TEST(EmulatorProgram, HelpExplainsTheOptions) {
    const std::string command = testsupport::EmulatorProcess::BinaryPath() + " --help";
    const auto [text, status] = RunCommand(command);
    EXPECT_EQ(status, 0);
    for (const char* option : {"--tcp", "--udp", "--pty", "--modem-pty", "--remote-modem-setup",
                               "--no-answer", "--bad-crc", "--wrong-address", "--delay-ms",
                               "--code1", "--error", "--drop-after", "--pace", "--log", "READY"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("kront-emu: эмулятор расходомера КРОНТ", 0), 0u) << text;
    EXPECT_NE(text.find("\nИспользование: kront-emu ЛИНИЯ [ПАРАМЕТРЫ]\n"), std::string::npos);
}

TEST(EmulatorProgram, AWrongCommandLineIsToldInRussian) {
    // The order of redirections matters: errors go to the pipe first, then normal output is
    // dropped. Reversed, both would be lost. Port 70000 is above the highest possible, 65535.
    const std::string command =
        testsupport::EmulatorProcess::BinaryPath() + " --tcp 70000 2>&1 >/dev/null";
    const auto [text, status] = RunCommand(command);
    EXPECT_GT(status, 0);
    EXPECT_EQ(text, "kront-emu: недопустимое значение --tcp: 70000\nСм. kront-emu --help.\n");
}

// A serial line that cannot be opened is told in Russian, with the path and
// the system's reason, and the emulator ends without a READY line.
TEST(EmulatorProgram, ASerialLineThatCannotBeOpenedIsToldInRussian) {
    // Normal output is kept here along with the errors, so that a READY line would be seen.
    const std::string command =
        testsupport::EmulatorProcess::BinaryPath() + " --serial /nonexistent/tty 2>&1";
    const auto [text, status] = RunCommand(command);
    EXPECT_GT(status, 0);
    const std::string start = "kront-emu: не удаётся открыть /nonexistent/tty: ";
    EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    // The extra 1 allows for the closing line break: a message with nothing but that after the
    // colon fails.
    EXPECT_GT(text.size(), start.size() + 1) << "no reason given";
    EXPECT_EQ(text.find("READY"), std::string::npos) << text;
}

}  // namespace
