// summary.csv: the exact header, CSV quoting and the seconds' form.
#include "reader/Summary.h"

#include <gtest/gtest.h>

namespace {

using reader::SummaryRow;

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
    EXPECT_EQ(
        reader::SummaryText({ok, failed}),
        "node,device,line,address,firmware,result,seconds,report,changed,set\n"
        "Котельная,Расходомер 1,IP network(TCP) 127.0.0.1:5000,1,21,ok,0.4,"
        "Котельная/Расходомер 1/20240101-120000.txt,,applied\n"
        "\"Узел, \"\"главный\"\"\",A,прямое COM3,2,,\"Нет ответа\r\nот прибора\",12.1,,no,\n");
}

TEST(ReaderSummary, EmptyRunHasTheHeaderOnly) {
    EXPECT_EQ(reader::SummaryText({}),
              "node,device,line,address,firmware,result,seconds,report,changed,set\n");
}

}  // namespace
