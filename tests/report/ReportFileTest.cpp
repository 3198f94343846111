// The report's file name rule and its writing as Windows-1251 bytes. The
// atomic writer itself is tested in tests/base/AtomicFileTest.cpp.
#include "report/ReportFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using report::ReportFileName;

// Checks three steps of saving a report: cleaning a chosen path, proposing a name, and writing the
// text. The first two are plain string results; the writing test puts an old file on disk first
// and compares both the returned error and that file's bytes afterwards.
TEST(ReportFileName, EndsInExactlyOneTxt) {
    // The search for ".txt" heeds case and covers the whole file name: "x.txtfoo" loses it in the
    // middle, becomes "xfoo" and then gets its ending, while "a.TXT" keeps its own.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/r/report", "/r/report.txt"},
        {"/r/report.txt", "/r/report.txt"},
        {"/r/a.txt.txt", "/r/a.txt"},
        {"/r/a.TXT", "/r/a.TXT.txt"},
        {"/r/x.txtfoo", "/r/xfoo.txt"},
        {"/r/a..txttxt", "/r/a.txt"},  // a ".txt" that taking one out leaves behind goes too
        {"/data.txt/rep", "/data.txt/rep.txt"},  // the folder is never changed
        {"/data.txt/rep.txt", "/data.txt/rep.txt"},
        {"plain", "plain.txt"},
    };
    for (const auto& [chosen, expected] : cases)
        EXPECT_EQ(ReportFileName(chosen), expected) << chosen;
}

// Binary mode keeps CR LF as written.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct WriteCase {
    const char* name;
    std::string file;  // beside the old report, which holds "old"
    std::string text;
    // An errno value, 0 for success.
    int error;
    std::string content;  // the old report's path afterwards
};

TEST(ProposedReportName, NamesTheNodeTheMeterAndTheDay) {
    // Outer spaces go, and slashes, backslashes and tabs become "_". An empty or blank meter name
    // drops out with its dash.
    const struct {
        const char* node;
        const char* device;
        const char* expected;
    } cases[] = {
        {"Котельная №2", "Ввод 1", "Котельная №2 - Ввод 1 - 2026-03-07.txt"},
        {"", "", "КРОНТ - 2026-03-07.txt"},
        {"Узел", "", "Узел - 2026-03-07.txt"},
        {"  ТП 5/6 ", "a\\b\tc", "ТП 5_6 - a_b_c - 2026-03-07.txt"},
        {"..", "   ", "_ - 2026-03-07.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::ProposedReportName(c.node, c.device, 2026, 3, 7), c.expected) << c.node;
}

TEST(WriteReportFile, WritesWindows1251OrLeavesTheOldFile) {
    const std::vector<WriteCase> cases = {
        {"replaced", "r.txt", "Расход\r\n", 0, "\xD0\xE0\xF1\xF5\xEE\xE4\r\n"},
        {"outside the code page", "r.txt", "\xE6\x97\xA5", EILSEQ, "old"},
        {"missing folder", "no/r.txt", "x", ENOENT, "old"},
    };
    for (const WriteCase& c : cases) {
        testsupport::TempFolder folder;
        // The temporary stream closes at the end of this statement, so "old" is on disk before the
        // write begins.
        std::ofstream(folder / "r.txt", std::ios::binary) << "old";
        EXPECT_EQ(report::WriteReportFile(folder / c.file, c.text), c.error) << c.name;
        EXPECT_EQ(ReadAll(folder / "r.txt"), c.content) << c.name;
    }
}

}  // namespace
