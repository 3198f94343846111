/*
 * Turns log rows into CSV text. LogCsvLine picks and formats the fields, then CsvLine quotes,
 * joins and ends them, so a row always leaves as one complete record.
 */
#include "exlog/LogCsv.h"

#include "base/CsvText.h"
#include "exlog/LogTime.h"
#include "params/ValueText.h"

namespace exlog {

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        line += fw::CsvField(fields[i]);
    }
    return line + kCsvLineEnd;
}

std::string LogCsvLine(const LogRow& row) {
    const bool exchange = row.kind == RowKind::Exchange;
    // The order must match kLogCsvHeader. For an event the numeric columns stay blank, so its
    // address of -1 is not written as if it were real.
    return CsvLine({
        DateTimeText(row.timeUs),
        row.line,
        exchange ? params::FormatInt(row.address) : "",
        OperationText(row.operation),
        exchange ? params::FormatInt(row.parameter) : "",
        ParameterName(row),
        HexText(row.request),
        HexText(row.answer),
        row.value,
        row.result,
        exchange ? params::FormatFixed(row.rttMs, 1) : "",
        exchange ? params::FormatInt(row.tries) : "",
    });
}

std::string LogCsvHeaderLine() { return std::string(kLogCsvHeader) + kCsvLineEnd; }

}  // namespace exlog
