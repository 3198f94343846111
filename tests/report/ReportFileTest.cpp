// The report's file name rule and the system's error texts. The file itself
// is written by fw::WriteFileAtomically (tests/framework/AtomicFileTest.cpp).
#include "report/ReportFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using report::ReportFileName;

TEST(ReportFileName, EndsInExactlyOneTxt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/r/report", "/r/report.txt"},
        {"/r/report.txt", "/r/report.txt"},
        {"/r/a.txt.txt", "/r/a.txt"},
        {"/r/a.TXT", "/r/a.TXT.txt"},
        {"/r/x.txtfoo", "/r/xfoo.txt"},
        {"/r/a..txttxt", "/r/a.txt"},   // a ".txt" that taking one out leaves behind goes too
        {"/data.txt/rep", "/data.txt/rep.txt"},   // the folder is never changed
        {"/data.txt/rep.txt", "/data.txt/rep.txt"},
        {"plain", "plain.txt"},
    };
    for (const auto& [chosen, expected] : cases) EXPECT_EQ(ReportFileName(chosen), expected) << chosen;
}

TEST(SystemErrorText, IsTheSystemsOwnText) {
    EXPECT_EQ(report::SystemErrorText(ENOENT), std::generic_category().message(ENOENT));
    EXPECT_FALSE(report::SystemErrorText(EACCES).empty());
}

}  // namespace
