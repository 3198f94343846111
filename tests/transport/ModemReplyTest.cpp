// Modem result recognition, the port map and the read time-out formula.
#include "transport/ModemReply.h"
#include "transport/PortMap.h"
#include "transport/ReadTimeout.h"
#include "transport/SystemText.h"

#include "abi/ConnectionTypes.h"
#include "base/SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>

namespace {

using wire::ModemResult;

struct LineCase {
    const char* line;
    ModemResult expected;
};

class ModemLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ModemLine, IsClassified) {
    EXPECT_EQ(wire::ClassifyModemLine(GetParam().line), GetParam().expected) << GetParam().line;
}

// Most results are listed both as the modem's word and as its numeric code. CONNECT may be
// followed by more text, and case does not matter ("ok"). The None rows mark the limits: a command
// echo, an empty line, a line that only contains CARRIER, and a number such as 12345 that is no
// known code, although 12 is one.
INSTANTIATE_TEST_SUITE_P(
    Results, ModemLine,
    ::testing::Values(
        LineCase{"OK", ModemResult::Ok}, LineCase{"0", ModemResult::Ok},
        LineCase{"CONNECT", ModemResult::Connect},
        LineCase{"CONNECT 9600/V42", ModemResult::Connect}, LineCase{"1", ModemResult::Connect},
        LineCase{"12", ModemResult::Connect}, LineCase{"5", ModemResult::Connect},
        LineCase{"RING", ModemResult::Ring}, LineCase{"2", ModemResult::Ring},
        LineCase{"NO CARRIER", ModemResult::NoCarrier}, LineCase{"3", ModemResult::NoCarrier},
        LineCase{"ERROR", ModemResult::Error}, LineCase{"4", ModemResult::Error},
        LineCase{"NO DIALTONE", ModemResult::NoDialtone},
        LineCase{"NO DIAL TONE", ModemResult::NoDialtone}, LineCase{"6", ModemResult::NoDialtone},
        LineCase{"BUSY", ModemResult::Busy}, LineCase{"7", ModemResult::Busy},
        LineCase{"NO ANSWER", ModemResult::NoAnswer}, LineCase{"8", ModemResult::NoAnswer},
        LineCase{"ok", ModemResult::Ok}, LineCase{"ATDT123", ModemResult::None},
        LineCase{"AT&FE0V1", ModemResult::None}, LineCase{"CARRIER 9600", ModemResult::None},
        LineCase{"", ModemResult::None}, LineCase{"12345", ModemResult::None}));

// The echoed commands and the blank lines classify as None and must be passed over, so the five
// line ends yield just two results: OK, then the numeric 1 for a connection. The third Next finds
// nothing left.
TEST(ModemReplyScanner, FindsResultsAmongEchoInBothModes) {
    wire::ModemReplyScanner scanner;
    const std::string text = "AT&FE1V1\r\r\nOK\r\nATDT5551234\r1\r";
    scanner.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ModemResult result;
    std::string line;
    ASSERT_TRUE(scanner.Next(result, line));
    EXPECT_EQ(result, ModemResult::Ok);
    ASSERT_TRUE(scanner.Next(result, line));
    EXPECT_EQ(result, ModemResult::Connect);
    EXPECT_EQ(line, "1");
    EXPECT_FALSE(scanner.Next(result, line));
}

// The cut falls inside the speed. Were the first part reported without its line end, the caller
// would get "CONNECT 96" and the rest, "00", would be left over as a line of its own.
TEST(ModemReplyScanner, WaitsForTheLineEnd) {
    wire::ModemReplyScanner scanner;
    ModemResult result;
    std::string line;
    const std::string part1 = "\r\nCONNECT 96", part2 = "00\r\n";
    scanner.Feed(reinterpret_cast<const uint8_t*>(part1.data()), part1.size());
    EXPECT_FALSE(scanner.Next(result, line));
    scanner.Feed(reinterpret_cast<const uint8_t*>(part2.data()), part2.size());
    ASSERT_TRUE(scanner.Next(result, line));
    EXPECT_EQ(line, "CONNECT 9600");
}

// The first text has binary bytes ahead of the phrase, as in a data stream. The second is one
// letter short, so a partial match must not count as a lost carrier.
TEST(NoCarrier, FoundInDataModeText) {
    const std::string yes = "\x01\x02\r\nNO CARRIER\r\n", no = "NO CARRIE";
    EXPECT_TRUE(wire::ContainsNoCarrier(reinterpret_cast<const uint8_t*>(yes.data()), yes.size()));
    EXPECT_FALSE(wire::ContainsNoCarrier(reinterpret_cast<const uint8_t*>(no.data()), no.size()));
}

struct IniCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::string ini;
    int com;
    std::string expected;
};

class PortMap : public ::testing::TestWithParam<IniCase> {};

TEST_P(PortMap, ResolvesThePath) {
    EXPECT_EQ(wire::ResolvePortPath(GetParam().ini, GetParam().com), GetParam().expected);
}

// Without a usable entry, COM n falls back to /dev/ttyS(n-1), so COM3 gives /dev/ttyS2. Section
// and key are matched without regard to case, and spaces around the equals sign are dropped.
// TwoDigits guards against COM12 being answered by the COM1 line.
INSTANTIATE_TEST_SUITE_P(
    Ini, PortMap,
    ::testing::Values(IniCase{"NoFile", "", 1, "/dev/ttyS0"},
                      IniCase{"Default", "[Ports]\nCOM2=/dev/x\n", 3, "/dev/ttyS2"},
                      IniCase{"Lf", "[Ports]\nCOM3=/dev/ttyUSB0\n", 3, "/dev/ttyUSB0"},
                      IniCase{"CrLfAndCase",
                              "[other]\r\nCOM3=/wrong\r\n[ports]\r\ncom3 = /dev/ttyUSB1\r\n", 3,
                              "/dev/ttyUSB1"},
                      IniCase{"OtherSectionIgnored", "[Serial]\nCOM1=/dev/bad\n", 1, "/dev/ttyS0"},
                      IniCase{"TwoDigits", "[Ports]\nCOM1=/dev/a\nCOM12=/dev/b\n", 12, "/dev/b"},
                      IniCase{"CommentSkipped", "[Ports]\n;COM1=/dev/a\n", 1, "/dev/ttyS0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadTimeout, FormulaForEachLine) {
    // Read of a float: 8 + 9 bytes = 170 bits; at 1200 baud 142 ms (rounded up).
    EXPECT_EQ(wire::ComputeReadTimeoutMs(kConnectionDirect, 1200, 8, 9), 100 + 142);
    EXPECT_EQ(wire::ComputeReadTimeoutMs(kConnectionModem, 1200, 8, 9), 1100 + 142);
    // 8 + 260 bytes are 2680 bits, which take 279.2 ms at 9600 baud and round up to 280. The fixed
    // part is 100 ms on a direct line and 1100 ms on the modem and network lines.
    EXPECT_EQ(wire::ComputeReadTimeoutMs(kConnectionTcp, 9600, 8, 260), 1100 + 280);
    EXPECT_EQ(wire::ComputeReadTimeoutMs(kConnectionUdp, 0, 8, 9), 1100 + 18);  // no speed: 9600
}

TEST(SystemReason, PermissionDeniedTellsAboutSerialAccess) {
    const std::string text = wire::SystemReason(EACCES);
    EXPECT_NE(text.find("dialout"), std::string::npos);
    EXPECT_NE(text.find("доступ"), std::string::npos);
    EXPECT_NE(text.find("sudo usermod -aG dialout $USER"), std::string::npos);
    EXPECT_NE(wire::SystemReason(ETIMEDOUT).find("тайм-аут"), std::string::npos);
}

TEST(SystemReason, KeepsTheSystemsOwnTextInBrackets) {
    // The system's text must close the message. Comparing the tail leaves the wording in front of
    // it free to differ between the two errors.
    for (const int error : {EACCES, EDOM}) {  // with a Russian reason, and without one
        const std::string own = "(" + fw::SystemErrorText(error) + ")";
        const std::string text = wire::SystemReason(error);
        EXPECT_EQ(text.substr(text.size() - own.size()), own) << error;
    }
}

}  // namespace

namespace {

// On a Russian system the system's own text says what ours says: once is enough.
TEST(SystemReason, ARussianSystemTextIsNotRepeated) {
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale is changed.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "no Russian locale";
    const std::string own = fw::SystemErrorText(ECONNREFUSED);
    const std::string text = wire::SystemReason(ECONNREFUSED);
    // Restored before the skip and the check below, so that neither way out leaves the Russian
    // locale to the tests that follow.
    std::setlocale(LC_ALL, before.c_str());
    // The locale can exist without translated system messages. The system text is then still
    // English, and there is no repetition to test.
    if (own == "Connection refused") GTEST_SKIP() << "no Russian system messages";
    EXPECT_EQ(text, "в соединении отказано");
}

}  // namespace
