// The file log: header once, a flushed line per row, a file that cannot be
// opened reported once, and every completed row kept by a killed process.
#include "exlog/ExchangeLog.h"
#include "exlog/FileLog.h"
#include "exlog/LogCsv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <sstream>

using namespace exlog;

namespace {

// These tests judge the log file by reading it back, first as written by a FileLog alone, then by
// an ExchangeLog that was given a path. Lines opens the file in binary mode, so that CR LF arrives
// unchanged, and cuts the CR for easy comparison. Facts supplies a small successful exchange. The
// last test writes from a child process, whose death the parent can outlive and examine.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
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
        // An empty return means that there is no problem to report.
        EXPECT_EQ(file.Append("a\r\n"), "");
        // Flushed: another reader sees it while the log is still open.
        EXPECT_EQ(Lines(path), (std::vector<std::string>{kLogCsvHeader, "a"}));
    }
    // The first FileLog is gone by now. This one finds a file with content and must append without
    // a second header.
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
    // The report follows the request that met the problem: request, report, request, request.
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
            log.AddExchange(Facts(static_cast<uint16_t>(i % 200)));
        }
        // The kill also keeps the child from running on into the parent's checks below.
        std::raise(SIGKILL);  // no destructor, no exit handler runs
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Proves that the child died by a signal; a normal exit could have flushed buffers and made
    // the test worthless.
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> lines = Lines(path);
    // 200 rows and the header make 201 lines. The last row has i = 199, hence the parameter 199
    // looked for below.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRows + 1));
    EXPECT_EQ(lines.front(), kLogCsvHeader);
    EXPECT_NE(lines.back().find(",TCP 127.0.0.1:50501,1,чтение,199,"), std::string::npos)
        << lines.back();
}

}  // namespace
