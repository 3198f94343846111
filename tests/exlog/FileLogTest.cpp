// The file log: header once, a flushed line per row, a file that cannot be
// opened reported once, and every completed row kept by a killed process.
#include "exlog/ExchangeLog.h"
#include "exlog/FileLog.h"
#include "exlog/LogCsv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace exlog;

namespace {

// Writes through the file log, directly or by way of ExchangeLog, and reads the file back from
// disk while the log is often still open. Append returns an empty text when there is nothing to
// tell and a message when a problem first appears. The later tests change the file behind the
// log's back: it is moved, deleted, replaced by a FIFO or kept from growing. They shorten the
// check period so that the log notices within milliseconds.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // getline splits at LF and leaves the CR at the end, so a missing CR is seen here. The
        // check does not stop the reading, and the caller still gets all lines to compare.
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "line without CR LF: " << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

ExchangeFacts Facts(uint16_t parameter) {
    ExchangeFacts facts;
    facts.line = "TCP 127.0.0.1:50501";
    facts.address = 1;
    facts.parameter = parameter;
    facts.request = "f";
    facts.answer = "\x01\x66";
    facts.result = kResultOk;
    return facts;
}

TEST(FileLog, WritesTheHeaderOnceAndEachLineAtOnce) {
    testsupport::TempFolder folder;
    const std::string path = folder / "exchange.csv";
    {
        FileLog file;
        file.SetPath(path);
        EXPECT_EQ(file.Append("a\r\n"), "");
        // Flushed: another reader sees it while the log is still open.
        EXPECT_EQ(Lines(path), (std::vector<std::string>{kLogCsvHeader, "a"}));
    }
    // A second log on a file that already has content must add its row without another header.
    FileLog again;
    again.SetPath(path);
    EXPECT_EQ(again.Append("b\r\n"), "");
    EXPECT_EQ(Lines(path), (std::vector<std::string>{kLogCsvHeader, "a", "b"}));
}

TEST(FileLog, AFileThatCannotBeOpenedIsReportedOnceAndTheLogGoesOn) {
    testsupport::TempFolder folder;
    ExchangeLog log;
    std::vector<std::string> reports;
    log.SetProblemReport([&](const std::string& text) { reports.push_back(text); });
    // Neither folder exists and the log does not create them, so opening fails from the first row
    // on.
    log.SetFilePath(folder / "missing/folder/exchange.csv");
    for (int i = 0; i < 3; ++i) {
        log.BeginExchange();
        log.EndRoundTrip();
        log.AddExchange(Facts(8));
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("missing/folder/exchange.csv"), std::string::npos) << reports[0];
    // The three requests and the report, in the ring all the same.
    const std::vector<LogRow> rows = log.Rows().Rows(0, 10);
    // Three requests and one report make four rows. The report stands at index 1, right behind the
    // request whose row could not be written.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].kind, RowKind::Event);
    EXPECT_TRUE(rows[1].failed);
    EXPECT_EQ(rows[1].result, reports[0]);
}

TEST(FileLog, EveryCompletedRowSurvivesAKilledProcess) {
    testsupport::TempFolder folder;
    const std::string path = folder / "exchange.csv";
    constexpr int kRows = 200;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ExchangeLog log;
        log.SetFilePath(path);
        for (int i = 0; i < kRows; ++i) {
            log.BeginExchange();
            log.EndRoundTrip();
            // With 200 rows the remainder equals i, so the last row carries parameter 199, which
            // the check at the end looks for.
            log.AddExchange(Facts(static_cast<uint16_t>(i % 200)));
        }
        // The child must end here: if it went on, it would run the rest of the test as a second
        // process.
        std::raise(SIGKILL);  // no destructor, no exit handler runs
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Shows that the child died from a signal and did not leave by a normal exit, which could have
    // flushed buffers.
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRows + 1));
    EXPECT_EQ(lines.front(), kLogCsvHeader);
    EXPECT_NE(lines.back().find(",TCP 127.0.0.1:50501,1,чтение,199,"), std::string::npos)
        << lines.back();
}

// ---- what logrotate, a FIFO and a full disk do to the file ----

FileLogLimits QuickChecks(uint64_t maxBytes = 0, int keep = 3) {
    FileLogLimits limits;
    limits.maxBytes = maxBytes;
    limits.keep = keep;
    limits.checkPeriod = std::chrono::milliseconds(20);
    return limits;
}

// Sleeps for twice the 20 ms check period, so the next Append is due to look at the path again.
void WaitACheck() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

TEST(FileLog, AFileMovedAwayOrDeletedIsFollowedByANewOneAtThePath) {
    testsupport::TempFolder folder;
    const std::string path = folder / "exchange.csv";
    FileLog file;
    file.SetLimits(QuickChecks());
    file.SetPath(path);
    ASSERT_EQ(file.Append("a\r\n"), "");
    // An open file follows its inode, not its name: without the check at the path, row b would
    // still land in the renamed file.
    std::filesystem::rename(path, path + ".old");  // rotated by logrotate
    WaitACheck();
    ASSERT_EQ(file.Append("b\r\n"), "");
    EXPECT_EQ(Lines(path + ".old"), (std::vector<std::string>{kLogCsvHeader, "a"}));
    EXPECT_EQ(Lines(path), (std::vector<std::string>{kLogCsvHeader, "b"}));
    // A deleted file that is still open accepts writes too, and the rows would vanish without an
    // error.
    std::filesystem::remove(path);  // deleted
    WaitACheck();
    ASSERT_EQ(file.Append("c\r\n"), "");
    EXPECT_EQ(Lines(path), (std::vector<std::string>{kLogCsvHeader, "c"}));
}

TEST(FileLog, RotatesAtItsSizeKeepingTheNewestOldFiles) {
    testsupport::TempFolder folder;
    const std::string path = folder / "exchange.csv";
    const std::string row = std::string(98, 'x') + "\r\n";  // 100 bytes
    // Room for the header and exactly three rows of 100 bytes; a fourth would go over the limit.
    const uint64_t limit = LogCsvHeaderLine().size() + 3 * row.size();
    FileLog file;
    file.SetLimits(QuickChecks(limit, 2));
    file.SetPath(path);
    // Rows 10 to 12 end up in the log, 7 to 9 in .1 and 4 to 6 in .2; rows 1 to 3 are dropped with
    // the oldest file.
    for (int i = 0; i < 12; ++i) ASSERT_EQ(file.Append(row), "") << i;
    // 3 rows a file: of the 12 rows the log and its two old files keep the
    // newest 9; the oldest file is gone.
    for (const std::string& name : {path, path + ".1", path + ".2"}) {
        ASSERT_TRUE(std::filesystem::exists(name)) << name;
        EXPECT_LE(std::filesystem::file_size(name), limit) << name;
        EXPECT_EQ(Lines(name).front(), kLogCsvHeader) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".3"));
    EXPECT_EQ(Lines(path).size(), 1u + 3u);
    EXPECT_EQ(Lines(path + ".1").size(), 1u + 3u);
}

TEST(FileLog, AFifoIsRefusedAtOnceAndNeverBlocks) {
    testsupport::TempFolder folder;
    const std::string path = folder / "exchange.csv";
    // A plain open of a FIFO for writing waits until a reader comes, and there is none here, so a
    // log that did this would hang.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    FileLog file;
    file.SetPath(path);
    const auto started = std::chrono::steady_clock::now();
    const std::string told = file.Append("a\r\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_NE(told.find("не является обычным файлом"), std::string::npos) << told;
    EXPECT_NE(told.find(path), std::string::npos) << told;
    // The empty text means only that there is nothing new to tell; this row is not written either.
    EXPECT_EQ(file.Append("b\r\n"), "") << "told once";
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// Files may grow to a few rows only (the process's file size limit, as a
// full disk would stop them): no row is written in part.
TEST(FileLog, ARowIsWrittenWholeOrNotAtAll) {
    testsupport::TempFolder folder;
    const std::string path = folder / "exchange.csv";
    const std::string row = std::string(98, 'y') + "\r\n";
    FileLog file;
    file.SetLimits(QuickChecks());
    file.SetPath(path);
    ASSERT_EQ(file.Append(row), "");
    const uint64_t before = std::filesystem::file_size(path);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. A write that
    // crosses the limit is cut short, not refused: 50 of the 100 bytes could get in, and the size
    // check below sees whether they stayed.
    small.rlim_cur = before + row.size() / 2;  // room for half a row
    // The signal's default action ends the process; when it is ignored, a write at the limit fails
    // with an error instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string told = file.Append(row);
    const std::string again = file.Append(row);
    // The limit holds for the whole process, so it is lifted before any check can leave the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(told.find("Не удалось записать файл журнала " + path), std::string::npos) << told;
    EXPECT_EQ(again, "");
    EXPECT_EQ(std::filesystem::file_size(path), before) << "no half row";
    // With room again the log goes on, a second later.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(file.Append(row), "");
    // The header, the first row and the last one; the two refused rows are not written later.
    EXPECT_EQ(Lines(path).size(), 3u);
}

}  // namespace
