// The configuration report: a printable text of the meter's configuration
// built from the value store and the names of the chosen node and device.
// Pure code, no window: the text is UTF-8 here and becomes Windows-1251
// bytes only when it is written (ReportFile.h).
#pragma once

#include "params/ValueStore.h"

#include <cstdint>
#include <string>

class CExchange;

namespace report {

// The local date and time the report is stamped with.
struct ReportTime {
    int day = 1, month = 1, year = 1970;
    int hour = 0, minute = 0, second = 0;
};
ReportTime LocalTimeNow();

// Everything the report reads, taken in one go.
struct ReportSource {
    params::ValueSnapshot snapshot;  // DeviceValues with Known, under the store's lock
    std::string nodeName;            // UTF-8; empty: no node chosen yet
    std::string deviceName;          // UTF-8; empty: no device chosen yet
    ReportTime time;
};

// The values and Known flags as one consistent copy (the worker may be
// writing the store meanwhile), the names of the chosen node and device
// and the local time now.
ReportSource ReportSourceOf(const CExchange& engine);

// Appends the whole report to text (lines ended by "\r\n"). Always true:
// a value not read prints "неизв.", an unknown output mode "<ERROR>".
bool BuildConfigReport(std::string& text, const ReportSource& source);

// Names used by the report.
std::string OutputModeName(uint8_t mode);  // "<ERROR>" outside the table

}  // namespace report
