// Transport.so on serial lines: a direct line on the emulator's pty, a socat
// pty pair, a Hayes modem on a pty, the remote modem setup, and TCP through
// ser2net bridging to the emulator's pty.
#include "tests/transport/TransportFixture.h"

#include "tests/support/TempFolder.h"

#include <asio.hpp>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

namespace {

using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;
using testsupport::ExchangeCall;

// MapPort binds this number to the test's device and ConnectSerial uses it by default. The
// hand-written ini texts and the error checks spell it out as "COM5", so they must change with it.
constexpr int kCom = 5;
// Passed on direct lines as well as to the modem. E0 and V1 ask for no echo and results in words;
// PulseDialingAndNumericResultsWithEcho covers the opposite pair.
const char kInitString[] = "AT&FL1E0V1&D2X4S7=120S10=90\r\n";

// A helper program (socat, ser2net) run for one test and ended with it.
class ChildProcess {
public:
    // A failed ASSERT returns from the test body early, so the helper is stopped here and not at
    // the end of each test.
    ~ChildProcess() { Stop(); }

    // True means only that the fork succeeded. A program that is not installed ends in the child
    // with status 127, so callers must still wait for a sign that the helper is working. pid_
    // holds one process, so use one object per program.
    bool Start(const std::vector<std::string>& args) {
        pid_ = ::fork();
        // The child asks for SIGTERM on its parent's death, a setting that outlasts the exec. A
        // crashed test run, where no destructor is called, therefore does not leave the helper
        // behind.
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            // execvp wants an array of pointers ended by a null one. The pointers lead into args,
            // which stays alive in the child's own copy of memory until the exec replaces it.
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        return pid_ > 0;
    }

    // Asks with SIGTERM, polls up to 200 times 10 ms, about 2 s, and then kills. Every path reaps
    // the child so that no zombie remains. It may be called again, or after a failed Start.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(10ms);
        // If the loop has already reaped the child, this call returns -1 and not 0, so no SIGKILL
        // goes to a pid that may belong to another process by now.
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        // Makes a later Stop, such as the one in the destructor, do nothing.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Checks the condition before the clock, so it is tested at least once, and once more after the
// sleep that passes the deadline. The wait can overrun the timeout by one 10 ms sleep plus the
// time the condition takes.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The order in these tests is: start the emulator, write the port map with its path, load the
// library, connect. The emulator, the transport and the recorded events are members inherited from
// the TCP-capable base fixture.
class SerialTest : public TransportFixture {
protected:
    // Replaces the base fixture's set-up, so nothing is started or loaded until the test body has
    // chosen its line and its ini file.
    void SetUp() override {}

    // Starts the emulator on a pty and loads a private Transport.so whose
    // Transport.ini maps COM5 to it.
    void StartOnPty(EmulatorOptions options) {
        StartEmulator(options);
        MapPort(emulator_.Path());
    }

    // Takes the list by value because the COM5 entry is added to it. The folder is kept in a
    // member so that it outlives this call and is still there when the test connects.
    void MapPort(const std::string& path, std::vector<std::pair<int, std::string>> more = {}) {
        more.emplace_back(kCom, path);
        folder_ = std::make_unique<testsupport::TransportFolder>(more);
        Load(folder_->LibraryPath());
    }

    // Returns the status of Connect, 0 for success. text1 is the init string of a direct or modem
    // connection and the command itself for a remote modem setup. A readTimeoutMs of 0 leaves the
    // time-out to be computed from the line speed.
    int32_t ConnectSerial(int32_t type, const std::string& text1, const std::string& phone,
                          int32_t readTimeoutMs, int32_t connectTimeoutS = 5, int32_t com = kCom) {
        testsupport::ConnectBlock block(type, com, 9600, text1, phone, &events_);
        block.params.readTimeoutMs = readTimeoutMs;
        block.params.connectTimeoutS = connectTimeoutS;
        return transport_->Connect(block.Params());
    }

    // The answer is stored whatever the status, so check the status before comparing lastAnswer_.
    // The call's address stays at its default; a meter at another address needs its own
    // ExchangeCall.
    int32_t ReadVersion(int attempts = 1) {
        ExchangeCall call;
        call.request = ExchangeCall::Read(8, 1);
        call.attempts = attempts;
        const int32_t status = call.Run(*transport_);
        lastAnswer_ = call.Answer();
        return status;
    }

    std::unique_ptr<testsupport::TransportFolder> folder_;
    std::vector<uint8_t> lastAnswer_;
};

// ------------------------------------------------------------ direct line

TEST_F(SerialTest, DirectLineOnAPty) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::Pty).Firmware(20));
    ASSERT_EQ(ConnectSerial(kConnectionDirect, kInitString, "", 300), 0) << ErrorText();
    ASSERT_EQ(ReadVersion(), 0) << ErrorText();
    // The first byte is the meter's address and the last is the value set by Firmware(20). With
    // Address(9) and the default firmware the socat test gets 9 and 21 in these places.
    EXPECT_EQ(lastAnswer_, (std::vector<uint8_t>{1, 0x66, 1, 20}));
    ExchangeCall flow;
    flow.request = ExchangeCall::Read(5, 4);
    ASSERT_EQ(flow.Run(*transport_), 0) << ErrorText();
    // Three bytes come before the data, so a four-byte float gives 3 + 4 = 7.
    EXPECT_EQ(flow.length, 7);
    // Two exchanges count as two each way; the init string handed to Connect adds nothing to the
    // count on a direct line.
    EXPECT_EQ(events_.Sent(), 2);
    EXPECT_EQ(events_.Received(), 2);
    EXPECT_EQ(events_.LastLinkState(), 0);
}

// Transport.ini beside the library comes first; without one the user's
// $XDG_CONFIG_HOME/talvik/Transport.ini maps the ports (an installed
// library's folder belongs to root).
struct IniPlace {
    const char* name;
    bool besideLibrary;  // a Transport.ini beside the library maps COM5 to a missing device
    bool reachesTheMeter;
};
// GoogleTest finds this by argument lookup and prints the case by name; otherwise it would dump
// the bytes of the struct.
void PrintTo(const IniPlace& c, std::ostream* os) { *os << c.name; }

class TransportIniPlace : public SerialTest, public ::testing::WithParamInterface<IniPlace> {
protected:
    // The environment belongs to the whole process, so a value left behind would steer the tests
    // that run later.
    void TearDown() override {
        SerialTest::TearDown();  // releases the transport
        if (oldConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Read while the fixture is constructed, before the body changes the variable. The text is
    // copied because setenv may invalidate the pointer from getenv, and nullopt keeps "not set"
    // apart from "set but empty".
    std::optional<std::string> oldConfig_ =
        std::getenv("XDG_CONFIG_HOME") ? std::optional<std::string>(std::getenv("XDG_CONFIG_HOME"))
                                       : std::nullopt;
};

TEST_P(TransportIniPlace, BesideTheLibraryFirstThenTheUsersConfigFolder) {
    StartEmulator(EmulatorOptions().Line(EmulatorLine::Pty).Firmware(20));
    testsupport::TempFolder config;
    std::filesystem::create_directories(config.Path() / "talvik");
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the library is loaded.
    std::ofstream(config.Path() / "talvik" / "Transport.ini")
        << "[Ports]\nCOM5=" << emulator_.Path() << "\n";
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    folder_ = std::make_unique<testsupport::TransportFolder>(
        std::vector<std::pair<int, std::string>>{{kCom, "/dev/talvik-no-such-port"}});
    // The folder comes with an ini that maps COM5 to the missing device. Removing it leaves the
    // user's file as the only map, and that one leads to the emulator.
    if (!GetParam().besideLibrary) std::filesystem::remove(folder_->Folder() + "/Transport.ini");
    Load(folder_->LibraryPath());
    const int32_t connected = ConnectSerial(kConnectionDirect, kInitString, "", 300);
    if (GetParam().reachesTheMeter) {
        ASSERT_EQ(connected, 0) << ErrorText();
        EXPECT_EQ(ReadVersion(), 0) << ErrorText();
    } else {
        EXPECT_NE(connected, 0);
        // A failed connection alone would not show which file was used; the missing device is
        // named only in the ini beside the library.
        EXPECT_NE(ErrorText().find("/dev/talvik-no-such-port"), std::string::npos) << ErrorText();
    }
}

INSTANTIATE_TEST_SUITE_P(Places, TransportIniPlace,
                         ::testing::Values(IniPlace{"BesideTheLibraryWins", true, false},
                                           IniPlace{"UserConfigWhenNoneBeside", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A byte-order mark (a UTF-8 editor) before [Ports] does not hide the map.
TEST_F(SerialTest, AByteOrderMarkBeforeThePortsIsSkipped) {
    StartEmulator(EmulatorOptions().Line(EmulatorLine::Pty).Firmware(20));
    folder_ =
        std::make_unique<testsupport::TransportFolder>(std::vector<std::pair<int, std::string>>{});
    // Overwrites the ini with a marked one that also has CR LF line ends. The last hex escape
    // stops at the bracket; a hex digit in that place would be read as part of the escape.
    std::ofstream(folder_->Folder() + "/Transport.ini", std::ios::binary)
        << "\xEF\xBB\xBF[Ports]\r\nCOM5=" << emulator_.Path() << "\r\n";
    Load(folder_->LibraryPath());
    ASSERT_EQ(ConnectSerial(kConnectionDirect, kInitString, "", 300), 0) << ErrorText();
    EXPECT_EQ(ReadVersion(), 0) << ErrorText();
}

// Transport.ini as NodeBase.dat and talvik.INI: only a regular file of a
// settings file's size is read. A FIFO must not block opening the line, a
// device must not be read without end; the line is not opened on a guess.
struct RefusedIni {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*make)(const std::string& path);
    const char* told;
};

class TransportIniRefused : public SerialTest, public ::testing::WithParamInterface<RefusedIni> {};

TEST_P(TransportIniRefused, FailsTheConnectionAtOnceWithAMessage) {
    folder_ =
        std::make_unique<testsupport::TransportFolder>(std::vector<std::pair<int, std::string>>{});
    const std::string ini = folder_->Folder() + "/Transport.ini";
    // mkfifo and create_symlink both fail on a path that exists, so the file has to go first.
    std::filesystem::remove(ini);
    GetParam().make(ini);
    Load(folder_->LibraryPath());
    // Connecting runs on a second thread so that a blocked open shows up as a failed test and not
    // as a hung run.
    auto connecting = std::async(
        std::launch::async, [&] { return ConnectSerial(kConnectionDirect, kInitString, "", 300); });
    // The future from std::async waits for its thread when destroyed, so leaving now would hang
    // too. Opening the FIFO for reading and writing does not block on Linux; it gives the reader a
    // writer, and closing it then gives end of file.
    if (connecting.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ::close(::open(ini.c_str(), O_RDWR | O_NONBLOCK));  // release a reader blocked on the FIFO
        connecting.wait();
        FAIL() << "opening the line blocked";
    }
    // get() also waits for the call to end, so the error text below belongs to a finished Connect.
    EXPECT_NE(connecting.get(), 0);
    EXPECT_TRUE(Contains(ErrorText(), GetParam().told)) << ErrorText();
    EXPECT_TRUE(Contains(ErrorText(), ini)) << ErrorText();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TransportIniRefused,
    ::testing::Values(
        RefusedIni{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                   "не является обычным файлом"},
        RefusedIni{"LinkToDevZero",
                   [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
                   "не является обычным файлом"},
        RefusedIni{"Huge",
                   [](const std::string& p) {
                       // The content is a valid section header, so size is the only ground for
                       // refusal: 200 << 20 is 209715200 bytes, nearly all of it a hole that takes
                       // no disk space.
                       std::ofstream(p) << "[Ports]\n";
                       std::filesystem::resize_file(p, uint64_t(200) << 20);  // sparse
                   },
                   "слишком велик"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialTest, ComputedTimeOutFollowsTheLineSpeed) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::Pty).Args({"--no-answer"}));
    ASSERT_EQ(ConnectSerial(kConnectionDirect, "", "", 0), 0) << ErrorText();
    // Read of a float at 9600 baud: 100 ms + (8 + 9) bytes × 10 bits = 118 ms a try.
    const auto start = Clock::now();
    ExchangeCall call;
    call.request = ExchangeCall::Read(5, 4);
    call.attempts = 2;
    call.pauseMs = 20;
    EXPECT_NE(call.Run(*transport_), 0);
    const long elapsed = MsSince(start);
    // Two tries with one pause between them: 2 × 118 + 20 = 256 ms. The upper bound allows a pause
    // after each try and 200 ms for scheduling, 476 ms in all.
    EXPECT_GE(elapsed, 2 * 118 + 20);
    EXPECT_LE(elapsed, 2 * (118 + 20) + 200);
    EXPECT_TRUE(Contains(ErrorText(), "тайм-аут")) << ErrorText();
    EXPECT_TRUE(Contains(ErrorText(), "COM5")) << ErrorText();
}

TEST_F(SerialTest, AbortDuringALongWaitOnAPty) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::Pty).Args({"--no-answer"}));
    // With a 5 s read time-out, a return within 100 ms of Abort can't be the time-out running out.
    ASSERT_EQ(ConnectSerial(kConnectionDirect, "", "", 5000), 0) << ErrorText();
    // Written by the stopper thread and read only after join(), which makes the plain variable
    // free of a data race. The return time is taken before the join so that the join is not
    // measured.
    Clock::time_point aborted;
    std::thread stopper([&] {
        std::this_thread::sleep_for(150ms);
        aborted = Clock::now();
        transport_->Abort();
    });
    EXPECT_NE(ReadVersion(), 0);
    const auto returned = Clock::now();
    stopper.join();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returned - aborted).count(),
              100);
}

TEST_F(SerialTest, PacedLineTakesTheLineTimeOfBothFrames) {
    // Only the emulator's pacing makes the bytes take time: a pty has no real speed, and the
    // library connects at 9600 all the same.
    StartOnPty(EmulatorOptions().Line(EmulatorLine::Pty).Args({"--pace", "--baud", "2400"}));
    ASSERT_EQ(ConnectSerial(kConnectionDirect, "", "", 500), 0) << ErrorText();
    const auto start = Clock::now();
    ASSERT_EQ(ReadVersion(), 0) << ErrorText();
    // 8 + 6 bytes at 2400 baud: 58 ms on the line.
    EXPECT_GE(MsSince(start), 55);
}

TEST_F(SerialTest, PortThatCannotBeOpenedNamesThePathAndTheReason) {
    // No emulator is started, as the connection must fail before any meter is needed.
    MapPort("/dev/talvik-no-such-port");
    EXPECT_NE(ConnectSerial(kConnectionDirect, "", "", 300), 0);
    EXPECT_TRUE(Contains(ErrorText(), "/dev/talvik-no-such-port")) << ErrorText();
    EXPECT_TRUE(Contains(ErrorText(), "не существует")) << ErrorText();
    EXPECT_NE(ConnectSerial(kConnectionDirect, "", "", 300, 5, 77),
              0);  // not in the file: the default path
    // The default path counts from zero, so port 77 becomes ttyS76.
    EXPECT_TRUE(Contains(ErrorText(), "/dev/ttyS76")) << ErrorText();
}

TEST_F(SerialTest, SocatPairCarriesTheLineBetweenTwoPrograms) {
    testsupport::TempFolder temp;
    const std::string a = temp / "meter-end", b = temp / "program-end";
    // Declared after temp, so socat is stopped before the folder holding its links is removed.
    ChildProcess socat;
    ASSERT_TRUE(socat.Start({"socat", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b}));
    // Start returns before socat has made its ptys. Both links must exist before the emulator
    // opens one end and the library the other.
    ASSERT_TRUE(
        WaitFor([&] { return std::filesystem::exists(a) && std::filesystem::exists(b); }, 3s));
    StartEmulator(EmulatorOptions().Line(EmulatorLine::Serial).SerialPath(a).Address(9));
    MapPort(b);
    ASSERT_EQ(ConnectSerial(kConnectionDirect, "", "", 500), 0) << ErrorText();
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    call.address = 9;
    ASSERT_EQ(call.Run(*transport_), 0) << ErrorText();
    EXPECT_EQ(call.Answer(), (std::vector<uint8_t>{9, 0x66, 1, 21}));
}

// ------------------------------------------------------------ modem

class ModemTest : public SerialTest {
protected:
    // Tests that look at an orderly hang-up call Close themselves; CallExchangeAndHangUp shows
    // that it takes 2 s or more.
    ModemTest() { closeOnTearDown_ = false; }

    int32_t Dial(int32_t connectTimeoutS = 5, const std::string& init = kInitString) {
        return ConnectSerial(kConnectionModem, init, "5551234", 500, connectTimeoutS);
    }
};

TEST_F(ModemTest, CallExchangeAndHangUp) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::ModemPty));
    ASSERT_EQ(Dial(), 0) << ErrorText();
    EXPECT_TRUE(emulator_.WaitForLog("MODEM DIAL T5551234", 1s));
    EXPECT_EQ(events_.LastLinkState(), 1);
    ASSERT_EQ(ReadVersion(), 0) << ErrorText();
    EXPECT_EQ(lastAnswer_, (std::vector<uint8_t>{1, 0x66, 1, 21}));

    // The silence around +++ is what lets a Hayes modem tell the escape from data. Cutting it
    // short would leave the modem in data mode, and ATH would go down the line as data.
    const auto start = Clock::now();
    EXPECT_EQ(transport_->Close(), 0);
    EXPECT_GE(MsSince(start), 2000);  // guard time, +++, guard time
    EXPECT_TRUE(emulator_.WaitForLog("MODEM escape", 1s));
    EXPECT_TRUE(emulator_.WaitForLog("HANGUP ATH", 1s));
    EXPECT_EQ(events_.Messages().back().kind, kMsgLineClosed);
    EXPECT_EQ(events_.LastLinkState(), 0);
}

TEST_F(ModemTest, PulseDialingAndNumericResultsWithEcho) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::ModemPty));
    // Built by hand because ConnectSerial has no parameter for dialMode. The value 0 gives the P
    // prefix in the log, where the block's default gives T. With E1 the modem also repeats the
    // commands, which must not be taken for results.
    testsupport::ConnectBlock block(kConnectionModem, kCom, 9600, "ATZE1V0\r\n", "123", &events_);
    block.params.dialMode = 0;
    block.params.readTimeoutMs = 500;
    block.params.connectTimeoutS = 5;
    ASSERT_EQ(transport_->Connect(block.Params()), 0) << ErrorText();
    EXPECT_TRUE(emulator_.WaitForLog("MODEM DIAL P123", 1s));
    EXPECT_TRUE(emulator_.WaitForLog("MODEM TX 0", 1s));  // OK as a number
    EXPECT_EQ(ReadVersion(), 0) << ErrorText();
}

TEST_F(ModemTest, NoCarrierMidCallIsALostLine) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::ModemPty).Args({"--drop-after", "1"}));
    ASSERT_EQ(Dial(), 0) << ErrorText();
    ASSERT_EQ(ReadVersion(), 0) << ErrorText();
    // Makes sure the carrier is gone before the clock starts, so the time below covers only the
    // library's reaction.
    ASSERT_TRUE(emulator_.WaitForLog("HANGUP NO CARRIER", 1s));
    const auto start = Clock::now();
    // Three attempts at the 500 ms read time-out would take about 1500 ms, so staying under 300 ms
    // shows that a lost carrier ends the exchange without retries.
    EXPECT_NE(ReadVersion(3), 0);
    EXPECT_LT(MsSince(start), 300);
    EXPECT_TRUE(Contains(ErrorText(), "NO CARRIER")) << ErrorText();
    bool lost = false;
    for (const testsupport::TransportMessage& m : events_.Messages())
        if (m.kind == kMsgLineLost && m.value == 0) lost = true;
    EXPECT_TRUE(lost);
    EXPECT_NE(ReadVersion(), 0);  // closed until the next Connect
    // Closing a line that is already lost still succeeds, and the same transport can then dial
    // again.
    EXPECT_EQ(transport_->Close(), 0);
    ASSERT_EQ(Dial(), 0) << ErrorText();
    EXPECT_EQ(ReadVersion(), 0) << ErrorText();
}

// result is what the emulated modem replies to the dial command, and text is what must then appear
// in the error message beside the phone number.
struct DialFailure {
    const char* name;
    const char* result;
    const char* text;
};

class ModemDialFailure : public ModemTest, public ::testing::WithParamInterface<DialFailure> {};

TEST_P(ModemDialFailure, NamesTheResult) {
    StartOnPty(
        EmulatorOptions().Line(EmulatorLine::ModemPty).Args({"--dial-result", GetParam().result}));
    EXPECT_NE(Dial(), 0);
    EXPECT_TRUE(Contains(ErrorText(), GetParam().text)) << ErrorText();
    EXPECT_TRUE(Contains(ErrorText(), "5551234")) << ErrorText();
    EXPECT_EQ(events_.LastLinkState(), 0);
}

INSTANTIATE_TEST_SUITE_P(Results, ModemDialFailure,
                         ::testing::Values(DialFailure{"Busy", "BUSY", "BUSY"},
                                           DialFailure{"NoCarrier", "NO CARRIER", "NO CARRIER"},
                                           DialFailure{"NoDialtone", "NO DIALTONE", "NO DIALTONE"},
                                           DialFailure{"NoAnswer", "NO ANSWER", "NO ANSWER"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemTest, ConnectTimeOutSaysTimeOut) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::ModemPty).Args({"--dial-result", "none"}));
    const auto start = Clock::now();
    EXPECT_NE(Dial(1), 0);
    // The modem never reports a result, so Dial has to wait its full 1 s; the upper bound leaves
    // 600 ms for the init exchange and scheduling.
    EXPECT_GE(MsSince(start), 1000);
    EXPECT_LE(MsSince(start), 1600);
    EXPECT_TRUE(Contains(ErrorText(), "тайм-аут")) << ErrorText();
}

TEST_F(ModemTest, AbortDuringDiallingReturnsWithin100Ms) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::ModemPty).Args({"--dial-result", "none"}));
    Clock::time_point aborted;
    // Waiting for the log entry puts the abort in the dialling phase and not in the init string. A
    // failed ASSERT here leaves only the lambda: no Abort is sent, and Dial runs on to its 30 s
    // limit.
    std::thread stopper([&] {
        ASSERT_TRUE(emulator_.WaitForLog("MODEM DIAL", 3s));
        std::this_thread::sleep_for(100ms);
        aborted = Clock::now();
        transport_->Abort();
    });
    EXPECT_NE(Dial(30), 0);
    const auto returned = Clock::now();
    stopper.join();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returned - aborted).count(),
              100);
    EXPECT_EQ(events_.LastLinkState(), 0);
}

TEST_F(ModemTest, AbortDuringAnExchangeHangsUp) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::ModemPty).Args({"--no-answer"}));
    ASSERT_EQ(Dial(), 0) << ErrorText();
    std::thread stopper([&] {
        // 150 ms falls inside the first 500 ms wait for an answer, so the exchange is still
        // running when Abort comes.
        std::this_thread::sleep_for(150ms);
        transport_->Abort();
    });
    ExchangeCall call;
    call.request = ExchangeCall::Read(8, 1);
    EXPECT_NE(call.Run(*transport_), 0);
    stopper.join();
    EXPECT_EQ(events_.LastLinkState(), 0);
    // The log tells the two ways of hanging up apart: Close escapes and sends ATH, while an abort
    // ends the call by closing the port.
    EXPECT_TRUE(emulator_.WaitForLog("HANGUP port closed", 1s));  // DTR dropped
}

// ------------------------------------------------------------ remote modem setup

TEST_F(SerialTest, RemoteModemSetupAnsweredOk) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::RemoteModemSetup));
    EXPECT_EQ(ConnectSerial(kConnectionRemoteModem, "AT&F&R1E0V0&D0X0S0=2S7=120&W\r\n", "", 0, 2),
              0)
        << ErrorText();
    EXPECT_TRUE(emulator_.WaitForLog("MODEM AT&F&R1E0V0&D0X0S0=2S7=120&W", 1s));
    EXPECT_EQ(transport_->Close(), 0);
}

TEST_F(SerialTest, RemoteModemSetupAnsweredError) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::RemoteModemSetup).Args({"--modem-error"}));
    EXPECT_NE(ConnectSerial(kConnectionRemoteModem, "ATS0=2\r\n", "", 0, 2), 0);
    EXPECT_TRUE(Contains(ErrorText(), "ERROR")) << ErrorText();
    // A refusal by the modem must be reported as such and not as silence, which is the case of the
    // next test.
    EXPECT_FALSE(Contains(ErrorText(), "тайм-аут")) << ErrorText();
}

TEST_F(SerialTest, RemoteModemSetupTimeOut) {
    StartOnPty(EmulatorOptions().Line(EmulatorLine::RemoteModemSetup).Args({"--modem-silent"}));
    const auto start = Clock::now();
    EXPECT_NE(ConnectSerial(kConnectionRemoteModem, "ATS0=2\r\n", "", 0, 1), 0);
    // It waits the modem connect time-out, and no longer.
    EXPECT_GE(MsSince(start), 1000);
    EXPECT_LT(MsSince(start), 2500);
    EXPECT_TRUE(Contains(ErrorText(), "тайм-аут")) << ErrorText();
}

// ------------------------------------------------------------ ser2net

TEST_F(SerialTest, TcpThroughSer2netToTheEmulatorsPty) {
    StartEmulator(EmulatorOptions().Line(EmulatorLine::Pty).Firmware(16));
    asio::io_context io;
    // Port 0 makes the system pick a free port. The acceptor is closed again so that ser2net can
    // bind the number.
    asio::ip::tcp::acceptor probe(io,
                                  asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const int port = probe.local_endpoint().port();
    probe.close();
    testsupport::TempFolder temp;
    const std::string config = temp / "ser2net.yaml";
    // kickolduser lets a new connection replace the current one, so the probe below can't keep the
    // library from getting the serial device.
    std::ofstream(config) << "%YAML 1.1\n---\n"
                             "connection: &meter\n"
                             "  accepter: tcp,127.0.0.1,"
                          << port << "\n  connector: serialdev," << emulator_.Path()
                          << ",9600n81,local\n  options:\n    kickolduser: true\n";
    ChildProcess ser2net;
    // -n keeps ser2net in the foreground. If it detached, the pid held by ChildProcess would not
    // be the server's and Stop would miss it.
    ASSERT_TRUE(ser2net.Start({"ser2net", "-n", "-u", "-c", config, "-P", temp / "ser2net.pid"}));
    // A successful connect is the sign that ser2net is listening. Each try uses a new socket,
    // closed when the lambda returns.
    ASSERT_TRUE(WaitFor(
        [&] {
            asio::ip::tcp::socket s(io);
            std::error_code ec;
            s.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                              static_cast<uint16_t>(port)),
                      ec);
            return !ec;
        },
        3s));
    std::this_thread::sleep_for(100ms);  // let ser2net settle the probe connection
    Load({});
    ASSERT_EQ(ConnectIp(kConnectionTcp, 1000, port), 0) << ErrorText();
    // Starts non-zero so that the loop runs. Up to three reads of two attempts each are allowed
    // while the bridge settles; after that a failure counts.
    int32_t status = 1;
    for (int attempt = 0; attempt < 3 && status != 0; ++attempt) status = ReadVersion(2);
    ASSERT_EQ(status, 0) << ErrorText();
    EXPECT_EQ(lastAnswer_, (std::vector<uint8_t>{1, 0x66, 1, 16}));
    ExchangeCall text;
    text.request = ExchangeCall::Read(80, 0);
    ASSERT_EQ(text.Run(*transport_), 0) << ErrorText();
    // The text starts after the same three leading bytes, so its ten characters make an answer of
    // 13.
    EXPECT_EQ(std::string(text.answer + 3, text.answer + text.length), "14.04.2005");
}

}  // namespace
