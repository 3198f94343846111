// CSV of the exchange log (the export and the file log alike): UTF-8, a
// header line, one line per row, fields quoted when they hold a comma, a
// quote or a line break. Lines end in CR LF.
#pragma once

#include "exlog/LogRow.h"

#include <string>
#include <vector>

namespace exlog {

inline constexpr const char* kLogCsvHeader =
    "time,line,address,operation,parameter,name,request_hex,answer_hex,value,result,rtt_ms,tries";
inline constexpr const char* kCsvLineEnd = "\r\n";

// The fields joined by commas, each quoted as needed, and the line end.
std::string CsvLine(const std::vector<std::string>& fields);
// The CSV line of one row.
std::string LogCsvLine(const LogRow& row);
// The header line with its line end.
std::string LogCsvHeaderLine();

}  // namespace exlog
