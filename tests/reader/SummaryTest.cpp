// summary.csv: the exact header, CSV quoting and the seconds' form.
#include "reader/Console.h"
#include "reader/Summary.h"

#include <gtest/gtest.h>

namespace {

using reader::SummaryRow;

// Builds CSV text from literal rows and compares it whole, so the column order, quoting, rounding
// and line ends are all fixed. SummaryText and HistoryText share one row form: the history puts
// the run time in front, and its flag decides whether the header is written. Printable is checked
// apart, by pairs of raw and shown text. The tests share no state.
TEST(ReaderSummary, HeaderAndRowsWithQuoting) {
    SummaryRow ok{"Котельная",
                  "Расходомер 1",
                  "IP network(TCP) 127.0.0.1:5000",
                  "1",
                  "21",
                  "ok",
                  0.43,
                  "Котельная/Расходомер 1/20240101-120000.txt",
                  "",
                  "applied"};
    // A comma or quote in the node and a line break in the result each force quoting; inner quotes
    // are doubled, and the break stays as it is. Empty fields stay bare between their commas.
    SummaryRow failed{"Узел, \"главный\"",
                      "A",
                      "прямое COM3",
                      "2",
                      "",
                      "Нет ответа\r\nот прибора",
                      12.05,
                      "",
                      "no",
                      ""};
    // Seconds keep one decimal: 0.43 becomes 0.4 and 12.05 becomes 12.1.
    EXPECT_EQ(
        reader::SummaryText({ok, failed}),
        "node,device,line,address,firmware,result,seconds,report,changed,set\n"
        "Котельная,Расходомер 1,IP network(TCP) 127.0.0.1:5000,1,21,ok,0.4,"
        "Котельная/Расходомер 1/20240101-120000.txt,,applied\n"
        "\"Узел, \"\"главный\"\"\",A,прямое COM3,2,,\"Нет ответа\r\nот прибора\",12.1,,no,\n");
}

TEST(ReaderSummary, HistoryLinesCarryTheRunTimeAndTheHeaderOnlyOnce) {
    SummaryRow row{"Узел", "Счетчик", "прямое COM1", "1", "21", "ok", 1.0, "1_Узел/1_Счетчик/x.txt",
                   "no",   ""};
    const std::vector<SummaryRow> one = {row}, two = {row, row};
    const std::string line =
        "2024-03-05 07:08:09,Узел,Счетчик,прямое COM1,1,21,ok,1.0,1_Узел/1_Счетчик/x.txt,no,\n";
    EXPECT_EQ(reader::HistoryText("2024-03-05 07:08:09", one, true),
              "run,node,device,line,address,firmware,result,seconds,report,changed,set\n" + line);
    // Two equal rows give two equal lines: nothing is merged.
    EXPECT_EQ(reader::HistoryText("2024-03-05 07:08:09", two, false), line + line);
    // One-digit parts are padded, so month 3 gives "03".
    report::ReportTime t;
    t.year = 2024;
    t.month = 3;
    t.day = 5;
    t.hour = 7;
    t.minute = 8;
    t.second = 9;
    EXPECT_EQ(reader::DateTimeText(t), "2024-03-05 07:08:09");
}

// Names reach a terminal: whatever a terminal takes for a command is shown
// escaped, every letter as it is.
TEST(ReaderConsole, ControlCharactersAreShownEscaped) {
    // U+009B is one control character in two UTF-8 bytes, so it is escaped by its code point;
    // U+00A0 lies just past the control range and stays.
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"Котельная", "Котельная"},
        {"a\nb", "a\\nb"},
        {"\x1b]0;title\x07", "\\e]0;title\\x07"},
        {"tab\tcr\r", "tab\\tcr\\r"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\u009b2J"},
        {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},
    };
    for (const auto& c : cases) EXPECT_EQ(reader::Printable(c.raw), c.shown) << c.raw;
}

TEST(ReaderSummary, EmptyRunHasTheHeaderOnly) {
    EXPECT_EQ(reader::SummaryText({}),
              "node,device,line,address,firmware,result,seconds,report,changed,set\n");
}

}  // namespace
