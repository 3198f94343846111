/*
 * Turns a run's rows into CSV text and leaves all file writing to the caller. The summary and the
 * history share one row writer, so a column changed there changes both files.
 */
#include "reader/Summary.h"

#include <cstdio>

namespace reader {

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

namespace {

// An empty leading text adds no column at all, so summary rows keep ten fields and history rows,
// led by the run time, have eleven.
std::string RowLines(const std::string& leading, const std::vector<SummaryRow>& rows) {
    std::string text;
    for (const SummaryRow& r : rows) {
        if (!leading.empty()) text += CsvField(leading) + ",";
        // The order here has to match both header constants, since nothing ties a value to its
        // column name but its position.
        const std::string fields[] = {
            r.node,   r.device,  r.line, r.address, r.firmware, r.result, SecondsText(r.seconds),
            r.report, r.changed, r.set};
        bool first = true;
        for (const std::string& field : fields) {
            if (!first) text += ',';
            text += CsvField(field);
            first = false;
        }
        text += '\n';
    }
    return text;
}

}  // namespace

std::string SummaryText(const std::vector<SummaryRow>& rows) {
    return std::string(kSummaryHeader) + "\n" + RowLines("", rows);
}

std::string HistoryText(const std::string& runTime, const std::vector<SummaryRow>& rows,
                        bool withHeader) {
    return (withHeader ? std::string(kHistoryHeader) + "\n" : std::string()) +
           RowLines(runTime, rows);
}

std::string DateTimeText(const report::ReportTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

}  // namespace reader
