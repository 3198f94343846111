// DIR/summary.csv: one row per meter read (or tried) in this run, UTF-8,
// fields quoted as CSV needs them.
#pragma once

#include "base/CsvText.h"

#include <string>
#include <vector>

namespace reader {

inline constexpr const char* kSummaryHeader =
    "node,device,line,address,firmware,result,seconds,report,changed,set";
inline constexpr const char* kSummaryFile = "summary.csv";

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

}  // namespace reader
