// DIR/summary.csv: one row per meter read (or tried) in this run, UTF-8,
// fields quoted as CSV needs them; replaced by every run. DIR/history.csv:
// the same rows of every run, each with the run's start time first,
// appended (a run's rows go in whole or not at all).
#pragma once

#include "base/CsvText.h"
#include "report/ConfigReport.h"

#include <string>
#include <vector>

namespace reader {

inline constexpr const char* kSummaryHeader =
    "node,device,line,address,firmware,result,seconds,report,changed,set";
inline constexpr const char* kSummaryFile = "summary.csv";
inline constexpr const char* kHistoryHeader =
    "run,node,device,line,address,firmware,result,seconds,report,changed,set";
inline constexpr const char* kHistoryFile = "history.csv";

struct SummaryRow {
    std::string node, device, line, address, firmware;
    std::string result;  // "ok" or the failure text
    double seconds = 0;
    std::string report;   // relative to DIR, "/" separated; empty without a report
    std::string changed;  // "yes", "no" or empty
    std::string set;      // equal, applied, refused, mismatch, saved; empty without a set
};

// A field quoted when it holds a comma, a quote or a line end.
using fw::CsvField;
// The seconds as "0.4".
std::string SecondsText(double seconds);
// The whole file's text: header and rows, each line ended by "\n".
std::string SummaryText(const std::vector<SummaryRow>& rows);
// The run's lines of the history, runTime first in each ("2024-03-05
// 07:08:09"); with the header line when the file is new.
std::string HistoryText(const std::string& runTime, const std::vector<SummaryRow>& rows,
                        bool withHeader);
// "YYYY-MM-DD HH:MM:SS".
std::string DateTimeText(const report::ReportTime& time);

}  // namespace reader
