// talvik-read as the operator runs it: the real program, the real
// Transport.so and emulated meters on TCP, UDP, a pty and a modem pty. Each
// report must be the very bytes that the main window's "Сохранить как..."
// builds for the same meter.
#include "tests/reader/ReaderProcess.h"
#include "tests/support/window/MainWindowHarness.h"

#include "base/Cp1251.h"
#include "base/Profile.h"
#include "exchange/ChannelSettings.h"
#include "report/ConfigReport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string_view>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;
using testsupport::EmulatorProcess;
using Row = std::vector<std::string>;

constexpr const char* kHeader =
    "node,device,line,address,firmware,result,seconds,report,changed,set";
enum Column {
    kNode,
    kDevice,
    kLine,
    kAddress,
    kFirmware,
    kResult,
    kSeconds,
    kReport,
    kChanged,
    kSet
};

// The extra values go behind the defaults, so a repeated number relies on the later pair winning:
// {2, "80"} after {2, "50"} gives a meter that reports 80, as the comparison test expects.
EmulatorOptions Meter(EmulatorLine line, std::vector<std::pair<int, std::string>> values = {}) {
    EmulatorOptions o;
    o.line = line;
    o.frozen = true;
    o.values = {{2, "50"}, {4, "0.5"}, {40, "5"}, {41, "3"}};
    o.values.insert(o.values.end(), values.begin(), values.end());
    return o;
}

// A port on 127.0.0.1 where nothing listens.
uint16_t DeadPort() {
    // sin_port stays 0, so bind lets the system pick a free port and getsockname tells which one.
    // The socket never listens and is closed here, so a TCP connection to that port finds no one.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(s);
    return ntohs(a.sin_port);
}

// A file that cannot be opened gives an empty string, so a missing report shows up as a mismatch
// and not as an exception.
std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Only text closed by a line feed counts as a line: "a\nb\n" gives a and b, while "a\nb" gives
// just a. A summary whose last row lacked its line feed would lose that row here and fail the row
// counts.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// "<n>_<node>/<d>_<device>/<stamp>.txt": the meter's own folder.
bool InMeterFolder(const std::string& report, const std::string& node, const std::string& device) {
    const std::regex form("[0-9]+_" + node + "/[0-9]+_" + device +
                          "/[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.txt");
    return std::regex_match(report, form);
}

// One CSV line; quoted fields may hold commas and doubled quotes.
Row CsvFields(const std::string& line) {
    // Starting with one empty field makes n commas outside quotes give n + 1 fields, even when
    // some or all of them are empty.
    Row fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // This case must come before the plain quote: in "a ""b""",c each doubled quote adds one
        // quote character, and the extra step keeps its second half from ending the quoting. The
        // fields are a "b" and c.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Takes the stamp that begins a report's file name and returns day, month, year, hour, minute,
// second. From 20240305-070809.txt it cuts 05, 03, 2024, 07, 08, 09; what follows position 14 is
// ignored, so a repeat number does no harm.
report::ReportTime TimeOfStamp(const std::string& stamp) {
    const auto n = [&](std::size_t at, std::size_t size) {
        return std::stoi(stamp.substr(at, size));
    };
    return {n(6, 2), n(4, 2), n(0, 4), n(9, 2), n(11, 2), n(13, 2)};
}

// The main window's harness gives the program folder, the node base, the
// settings file and the port map; talvik-read is copied into that folder,
// so that it finds Transport.so, Transport.ini and NodeBase.dat beside
// itself, as in an installation.
class ReaderRun : public ::testing::Test, protected MainWindowHarness {
protected:
    void SetUp() override {
        UseRealTransport();
        // One quick attempt per request, so that a meter that stays silent
        // ends the request at once.
        fw::WriteProfileInt(kChannelSection, "NumOfTry", 1);
        fw::WriteProfileInt(kChannelSection, "ErrTimeout", 0);
        fw::WriteProfileInt(kChannelSection, "UseCalcHwTout", 0);
        // A test that needs a longer wait overwrites this before it starts the reader. The Ctrl+C
        // test does so, because 500 is too short for its meter, which answers after 5000 ms.
        fw::WriteProfileInt(kChannelSection, "HardwareTout", 500);
        reader_ = (Folder() / "talvik-read").string();
        // This form of copy_file throws on failure. googletest then reports the failure and skips
        // the test body, so no test goes on without the program.
        fs::copy_file(TALVIK_READER_BINARY, reader_);
    }
    void TearDown() override {
        EXPECT_EQ(Unexpected(), 0) << "a window opened that the test did not expect";
    }

    fs::path Folder() const { return ProgramFolder(); }
    fs::path Out() const { return Folder() / "out"; }
    std::string Ini() const { return SettingsFile(); }
    std::string In(const std::string& name) const { return (Folder() / name).string(); }

    // Runs the reader to its end. Its captured output lands in Folder(), beside Out() and not
    // inside it, so a test can take a missing Out() as proof that the reader made no output
    // folder.
    readertest::ReaderResult Read(std::vector<std::string> args) {
        // The test's own options come last, so that they win.
        args.insert(args.begin(), {"--ini", Ini(), "--out", Out().string()});
        return readertest::RunReader(reader_, args, Folder().string());
    }

    // summary.csv without its header (which must be the exact one).
    std::vector<Row> Summary() {
        const std::vector<std::string> lines = Lines(FileBytes(Out() / "summary.csv"));
        std::vector<Row> rows;
        EXPECT_FALSE(lines.empty());
        if (lines.empty()) return rows;
        EXPECT_EQ(lines[0], kHeader);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            rows.push_back(CsvFields(lines[i]));
            EXPECT_EQ(rows.back().size(), 10u) << lines[i];
            rows.back().resize(10);
        }
        return rows;
    }

    // The window's report for the meter that a summary row names, stamped
    // with the time of the reader's report: the bytes "Сохранить как..."
    // writes for the values the window reads from the same meter.
    std::string WindowReport(CMainDlg& dlg, const Row& row) {
        // The row must name a report. With an empty path TimeOfStamp would get an empty string and
        // its substr would throw.
        EXPECT_TRUE(ChooseAndWait(dlg, row[kNode], row[kDevice]));
        EXPECT_EQ(dlg.DeviceFound, 1);
        report::ReportSource source = report::ReportSourceOf(dlg);
        // Only the time comes from the reader's run. The other contents are what the window has
        // just read, so the two reports can be compared byte by byte although they were made at
        // different moments.
        source.time = TimeOfStamp(fs::path(row[kReport]).filename().string());
        std::string text;
        report::BuildConfigReport(text, source);
        // A text that cannot be encoded becomes an empty string, which then differs from the bytes
        // of the written report.
        return fw::EncodeCp1251(text).value_or("");
    }

    // One window serves all the rows and reads the meters itself, so their emulators must still be
    // running with unchanged values when this is called.
    void ExpectReportsAsTheWindows(const std::vector<Row>& rows) {
        MainWindowHarness::Run([&](TestMainDlg& dlg) {
            for (const Row& row : rows)
                EXPECT_EQ(FileBytes(Out() / row[kReport]), WindowReport(dlg, row))
                    << row[kNode] << " / " << row[kDevice];
        });
    }

    // Maps port 7 to the emulator's path and selects it as the line's port. The same 7 appears as
    // COM7 in the line column that the test expects.
    void UseModemPort(const std::string& path) {
        MapPort(7, path);
        fw::WriteProfileInt(kChannelSection, "CommNum", 7);
        fw::WriteProfileInt(kChannelSection, "BaudRate", 9600);
        fw::WriteProfileInt(kChannelSection, "ModemConnectTimeout", 10);
    }

    std::string reader_;
};

TEST_F(ReaderRun, EveryLineKindOneRowEachAndTheWindowsReports) {
    EmulatorProcess udp, modem;
    StartEmulator(Meter(EmulatorLine::Tcp));
    std::string error;
    ASSERT_TRUE(udp.Start(Meter(EmulatorLine::Udp, {{2, "80"}}), &error)) << error;
    ASSERT_TRUE(modem.Start(Meter(EmulatorLine::ModemPty, {{2, "100"}}), &error)) << error;
    UseModemPort(modem.Path());
    const std::string dead = std::to_string(DeadPort());
    WriteBase(
        {{"Котельная",
          "IP network(TCP)",
          "",
          {{"Расходомер 1", "1", "127.0.0.1", std::to_string(emulator.Port())}}},
         {"Насосная",
          "IP network(UDP)",
          "",
          {{"Расходомер 2", "1", "127.0.0.1", std::to_string(udp.Port())}}},
         {"Водоканал", "модем", "5551234", {{"Первый", "1", "", ""}, {"Второй", "1", "", ""}}},
         {"Склад", "IP network(TCP)", "", {{"Тишина", "1", "127.0.0.1", dead}}}});

    const readertest::ReaderResult r = Read({"--all", "--jobs", "3"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    const std::vector<Row> rows = Summary();
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"Котельная", "IP network(TCP) 127.0.0.1:" + std::to_string(emulator.Port())},
        {"Насосная", "IP network(UDP) 127.0.0.1:" + std::to_string(udp.Port())},
        {"Водоканал", "модем COM7 5551234"},
        {"Водоканал", "модем COM7 5551234"},
        {"Склад", "IP network(TCP) 127.0.0.1:" + dead}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][kNode], lines[i].first);
        EXPECT_EQ(rows[i][kLine], lines[i].second);
        EXPECT_EQ(rows[i][kAddress], "1");
        EXPECT_EQ(rows[i][kChanged], "");
    }
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i][kResult], "ok") << rows[i][kDevice];
        EXPECT_EQ(rows[i][kFirmware], "21");
        EXPECT_TRUE(fs::is_regular_file(Out() / rows[i][kReport])) << rows[i][kReport];
        EXPECT_TRUE(InMeterFolder(rows[i][kReport], rows[i][kNode], rows[i][kDevice]))
            << rows[i][kReport];
    }
    EXPECT_EQ(rows[4][kDevice], "Тишина");
    EXPECT_NE(rows[4][kResult], "ok");
    EXPECT_FALSE(rows[4][kResult].empty());
    EXPECT_EQ(rows[4][kReport], "");
    EXPECT_EQ(rows[4][kFirmware], "");
    // The failure and its message box are lines of standard error; so is the
    // progress of every meter (standard error is not a terminal here).
    EXPECT_NE(r.err.find("Склад / Тишина: Информация: " + rows[4][kResult] + "\n"),
              std::string::npos)
        << r.err;
    for (const char* progress : {"[1/5] ", "[5/5] ", "Водоканал / Второй: ok ("})
        EXPECT_NE(r.err.find(progress), std::string::npos) << progress << " in " << r.err;

    // The two devices of the modem node shared one call, hung up at the end.
    EXPECT_EQ(modem.CountLog("MODEM DIAL"), 1u);
    EXPECT_TRUE(modem.WaitForLog("HANGUP", std::chrono::seconds(5)));

    ExpectReportsAsTheWindows({rows[0], rows[1], rows[2]});
}

TEST_F(ReaderRun, DirectLineOnTheMappedPortQuietly) {
    StartEmulator(Meter(EmulatorLine::Pty));
    MapPort(4, emulator.Path());
    fw::WriteProfileInt(kChannelSection, "CommNum", 4);
    fw::WriteProfileInt(kChannelSection, "BaudRate", 9600);
    // Both nodes have a device of the same name, so the single row below shows that --node made
    // the choice and not the device's name.
    WriteBase({{"Щитовая", "прямое", "", {{"Счетчик", "1", "", ""}}},
               {"Другой", "прямое", "", {{"Счетчик", "2", "", ""}}}});

    const readertest::ReaderResult r = Read({"--node", "Щитовая", "--quiet"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // nothing failed
    const std::vector<Row> rows = Summary();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kLine], "прямое COM4");
    EXPECT_EQ(rows[0][kResult], "ok");
    ExpectReportsAsTheWindows(rows);
}

TEST_F(ReaderRun, CompareTellsTheLinesThatChanged) {
    StartEmulator(Meter(EmulatorLine::Tcp));
    WriteIpBase("IP network(TCP)", emulator.Port());
    const readertest::ReaderResult first = Read({"--all", "--compare"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "");  // nothing earlier to compare with
    EXPECT_EQ(Summary().at(0)[kChanged], "");

    // The same meter, its diameter and indication time changed meanwhile.
    emulator.Stop();
    StartEmulator(Meter(EmulatorLine::Tcp, {{2, "80"}, {40, "7"}}));
    WriteIpBase("IP network(TCP)", emulator.Port());
    const readertest::ReaderResult second = Read({"--all", "--compare"});
    ASSERT_EQ(second.status, 0) << second.err;
    // Each line dated with the reading's time.
    const std::vector<std::string> changes = Lines(second.out);
    ASSERT_EQ(changes.size(), 2u) << second.out;
    const std::string stamp = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";
    EXPECT_TRUE(
        std::regex_match(changes[0], std::regex(stamp + "Узел / Счетчик: ДУ, мм: 50 -> 80")))
        << changes[0];
    EXPECT_TRUE(std::regex_match(changes[1],
                                 std::regex(stamp + "Узел / Счетчик: Время индикации,c: 5 -> 7")))
        << changes[1];
    EXPECT_EQ(Summary().at(0)[kChanged], "yes");

    const readertest::ReaderResult third = Read({"--all", "--compare"});
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(third.out, "");
    EXPECT_EQ(Summary().at(0)[kChanged], "no");
    std::size_t reports = 0;
    for (const auto& entry : fs::directory_iterator(Out() / "1_Узел" / "1_Счетчик"))
        reports += entry.path().extension() == ".txt";
    EXPECT_EQ(reports, 3u);
    // Every run's rows stay in the history, each with its run's time.
    const std::vector<std::string> history = Lines(FileBytes(Out() / "history.csv"));
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0], "run," + std::string(kHeader));
    for (std::size_t i = 1; i < history.size(); ++i)
        EXPECT_TRUE(std::regex_search(
            history[i], std::regex("^" + stamp.substr(0, stamp.size() - 1) + ",Узел,Счетчик,")))
            << history[i];
}

// Meters whose names are the same, or become the same file name, read at
// once: each keeps its own report, and the summary names it.
TEST_F(ReaderRun, CollidingNamesUnderJobsKeepEveryReport) {
    StartEmulator(Meter(EmulatorLine::Tcp));
    const std::string port = std::to_string(emulator.Port());
    std::vector<DemoNode> nodes;
    for (int i = 0; i < 6; ++i)
        nodes.push_back({"Котельная", "IP network(TCP)", "", {{"Ввод", "1", "127.0.0.1", port}}});
    nodes.push_back({"a/b", "IP network(TCP)", "", {{"Ввод", "1", "127.0.0.1", port}}});
    nodes.push_back({"a_b", "IP network(TCP)", "", {{"Ввод", "1", "127.0.0.1", port}}});
    WriteBase(nodes);
    for (int run = 0; run < 2; ++run) {
        const readertest::ReaderResult r = Read({"--all", "--jobs", "4", "--compare"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "") << "each meter is compared with its own earlier report";
        const std::vector<Row> rows = Summary();
        ASSERT_EQ(rows.size(), nodes.size());
        std::set<std::string> reports;
        for (const Row& row : rows) {
            EXPECT_TRUE(fs::is_regular_file(Out() / row[kReport])) << row[kReport];
            reports.insert(row[kReport]);
            EXPECT_EQ(row[kChanged], run == 0 ? "" : "no");
        }
        EXPECT_EQ(reports.size(), nodes.size()) << "one report of its own per meter";
    }
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Out()))
        files += entry.path().extension() == ".txt";
    EXPECT_EQ(files, 2 * nodes.size());
}

// A second run into a folder that a run in progress writes: refused, and
// nothing of the first run is touched.
TEST_F(ReaderRun, ASecondRunIntoTheSameFolderIsRefused) {
    StartEmulator(Meter(EmulatorLine::Tcp).Args({"--delay-ms", "50"}));
    fw::WriteProfileInt(kChannelSection, "HardwareTout", 2000);
    WriteIpBase("IP network(TCP)", emulator.Port());
    readertest::ReaderProcess first;
    ASSERT_TRUE(first.Start(reader_, {"--all", "--ini", Ini(), "--out", Out().string()},
                            Folder().string()));
    ASSERT_TRUE(emulator.WaitForLog("RX ", std::chrono::seconds(20)));
    const readertest::ReaderResult second = Read({"--all"});
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.err.find("уже пишет другой запуск talvik-read"), std::string::npos)
        << second.err;
    const readertest::ReaderResult done = first.Wait();
    EXPECT_EQ(done.status, 0) << done.err;
    ASSERT_EQ(Summary().size(), 1u);
    EXPECT_EQ(Lines(FileBytes(Out() / "history.csv")).size(), 2u) << "one run, one row";
    // The folder is free again afterwards.
    EXPECT_EQ(Read({"--all"}).status, 0);
}

TEST_F(ReaderRun, NamesWithControlCharactersAreShownEscaped) {
    WriteBase({{"a\x1b[31mb",
                "IP network(TCP)",
                "",
                {{"c\td", "1", "127.0.0.1", std::to_string(DeadPort())}}}});
    const readertest::ReaderResult r = Read({"--all"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("a\\e[31mb / c\\td"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    // The summary keeps the names as they are.
    EXPECT_EQ(Summary().at(0)[kNode], "a\x1b[31mb");
}

// One job makes the order certain: the first meter is done, the second is being waited for, and
// the third has not been reached when the signal comes.
TEST_F(ReaderRun, CtrlCAbortsTheRunningExchangeAndKeepsWhatWasDone) {
    EmulatorProcess slow, last;
    StartEmulator(Meter(EmulatorLine::Tcp));
    std::string error;
    ASSERT_TRUE(slow.Start(Meter(EmulatorLine::Tcp).Args({"--delay-ms", "5000"}), &error)) << error;
    ASSERT_TRUE(last.Start(Meter(EmulatorLine::Tcp), &error)) << error;
    // Long enough to wait for the slow meter, were the exchange not aborted.
    fw::WriteProfileInt(kChannelSection, "HardwareTout", 8000);
    WriteBase(
        {{"А", "IP network(TCP)", "", {{"1", "1", "127.0.0.1", std::to_string(emulator.Port())}}},
         {"Б", "IP network(TCP)", "", {{"2", "1", "127.0.0.1", std::to_string(slow.Port())}}},
         {"В", "IP network(TCP)", "", {{"3", "1", "127.0.0.1", std::to_string(last.Port())}}}});

    // Started directly and not through Read, since Interrupt needs a child that is still running.
    // If an assertion ends the test early, the destructor kills and reaps it.
    readertest::ReaderProcess process;
    ASSERT_TRUE(process.Start(reader_,
                              {"--all", "--jobs", "1", "--ini", Ini(), "--out", Out().string()},
                              Folder().string()));
    // The slow meter's log proves that the request has arrived. The short sleep then gives the
    // reader time to settle into waiting for the answer.
    ASSERT_TRUE(slow.WaitForLog("RX ", std::chrono::seconds(20)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto interrupted = std::chrono::steady_clock::now();
    process.Interrupt();
    const readertest::ReaderResult r = process.Wait();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - interrupted);
    std::cout << "exit " << took.count() << " ms after Ctrl+C\n";
    // About 4800 ms of the meter's delay are left at the signal, and the reader's own limit is
    // 8000. An exit within 2500 ms is therefore possible only if the exchange is broken off.
    EXPECT_LT(took.count(), 2500);

    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<Row> rows = Summary();
    // The interrupted meter gets a row, but the one never started gets none, and the last emulator
    // saw no request.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kResult], "ok");
    EXPECT_TRUE(fs::is_regular_file(Out() / rows[0][kReport]));
    EXPECT_EQ(rows[1][kNode], "Б");
    EXPECT_EQ(rows[1][kResult], "прервано");
    EXPECT_EQ(last.CountLog("RX "), 0u);
}

// ---------------------------------------------------------------- bad input

class ReaderBadInput : public ReaderRun {
protected:
    // Two nodes, so that cutting the end of the file can spoil the second and leave the first
    // readable. Neither has a meter behind it, so a run that does start ends with status 1.
    void WriteDeadBase() {
        const std::string dead = std::to_string(DeadPort());
        WriteBase({{"Узел", "IP network(TCP)", "", {{"Счетчик", "1", "127.0.0.1", dead}}},
                   {"Второй", "IP network(TCP)", "", {{"Счетчик", "1", "127.0.0.1", dead}}}});
    }
    std::string Base() const { return In("NodeBase.dat"); }
};

TEST_F(ReaderBadInput, RefusedBeforeAnythingIsWritten) {
    WriteDeadBase();
    std::ofstream(In("short.dat"), std::ios::binary) << std::string(100, '\0');
    std::ofstream(In("file")) << "x";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--node", "Нет", "--node", "Узел", "--node", "Тоже нет"},
         "нет такого узла учета: \"Нет\", \"Тоже нет\""},
        {{"--node", "Узел", "--device", "Иной"}, "в выбранных узлах нет такого прибора: \"Иной\""},
        {{"--all", "--ini", In("missing.INI")}, "файл настроек"},
        {{"--all", "--ini", Folder().string()}, "это не обычный файл"},
        {{"--all", "--ini", "/dev/zero"}, "это не обычный файл"},
        {{"--all", "--base", In("missing.dat")}, "нет базы узлов учета"},
        {{"--all", "--base", In("short.dat")}, "нет ни одного годного узла"},
        {{"--all", "--jobs", "0"}, "--jobs: нужно число"},
        {{"--device", "Счетчик"}, "--device выбирает среди приборов узлов"},
        {{"--bogus"}, "неизвестный параметр: --bogus (см. --help)"},
    };
    for (const Case& c : cases) {
        const readertest::ReaderResult r = Read(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(Out())) << c.message;
        fs::remove_all(Out());
    }
    // An output folder that cannot be made: exit 2 before any meter is read.
    const readertest::ReaderResult r = readertest::RunReader(
        reader_, {"--all", "--ini", Ini(), "--out", (Folder() / "file" / "out").string()},
        Folder().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("папка отчётов"), std::string::npos) << r.err;
}

TEST_F(ReaderBadInput, DamagedBaseIsReadAsFarAsItIsWhole) {
    WriteDeadBase();
    fs::resize_file(Base(), fs::file_size(Base()) - 10);
    const readertest::ReaderResult r = Read({"--all", "--base", Base()});
    EXPECT_EQ(r.status, 1) << r.err;  // usable, and its meter does not answer
    EXPECT_NE(r.err.find("talvik-read: база узлов учета " + Base() + ": "), std::string::npos)
        << r.err;
    const std::vector<Row> rows = Summary();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0][kNode], "Узел");
    EXPECT_NE(rows[0][kResult], "ok");
}

TEST_F(ReaderBadInput, HelpAndVersion) {
    const readertest::ReaderResult help = Read({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Использование: talvik-read [--base ФАЙЛ]", 0), 0u);
    // Where the node base is found, as the window finds it: beside the program here.
    EXPECT_NE(help.out.find("База узлов учета здесь: " + (Folder() / "NodeBase.dat").string()),
              std::string::npos)
        << help.out;
    // Every word of the help is Russian but the options, the names of files
    // and folders and the command itself.
    std::string latin =
        std::regex_replace(help.out, std::regex("[A-Za-z0-9_$~./-]*[/.][A-Za-z0-9_$~./-]*"), "");
    // The summary's set column keeps its words: they are data, not text.
    for (const char* kept :
         {"talvik-read", "COM", "set", "equal", "applied", "refused", "mismatch", "saved"})
        for (std::size_t at; (at = latin.find(kept)) != std::string::npos;)
            latin.erase(at, std::string_view(kept).size());
    EXPECT_FALSE(std::regex_search(latin, std::regex("(^|[^-a-z])[A-Za-z]{3,}"))) << latin;
    const readertest::ReaderResult version = Read({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("talvik-read ", 0), 0u);
    EXPECT_FALSE(fs::exists(Out()));
}

}  // namespace
