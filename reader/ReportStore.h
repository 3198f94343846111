// The reports of the meters in the output folder:
//   DIR/<n>_<node>/<d>_<device>/<YYYYMMDD-HHMMSS>.txt
// where n and d are the node's and the device's places in the node base
// (from 1), so that meters of the same name, or whose names become the same
// file name, never share a folder; the readable names stand beside them. A
// report file is never replaced: a second report of the same second gets
// "-2", "-3", ... before ".txt". Each one is the configuration report's
// Windows-1251 bytes. Names that cannot be file names are made safe; the
// summary keeps the original names.
#pragma once

#include "report/ConfigReport.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace reader {

// A name usable as one folder name: "/" and "\", control characters and ".."
// become "_"; an empty name becomes "_".
std::string SafeFileName(const std::string& name);

// "YYYYMMDD-HHMMSS" of the report's own time stamp.
std::string StampText(const report::ReportTime& time);

// A report file name's order key: its stamp and its repeat number, or
// nothing for a name that is not a report's.
struct ReportKey {
    std::string stamp;
    int repeat = 1;
    auto operator<=>(const ReportKey&) const = default;
};
std::optional<ReportKey> ReportKeyOf(const std::string& fileName);

// The newest report in the folder, or nothing.
std::optional<std::filesystem::path> NewestReport(const std::filesystem::path& folder);

// The folder of one meter's reports; nodeIndex and deviceIndex from 1.
std::filesystem::path MeterFolder(const std::filesystem::path& outDir, int nodeIndex,
                                  const std::string& nodeName, int deviceIndex,
                                  const std::string& deviceName);

struct WrittenReport {
    bool ok = false;
    std::filesystem::path path;  // the file written
    std::string error;           // why not, when it was not
};
// Writes the report text (UTF-8) into the meter's folder under a name for
// its stamp that no file has (taken at the moment of the rename, so two
// writers never share one), creating the folders. The file appears whole or
// not at all, and never replaces another.
WrittenReport WriteReport(const std::filesystem::path& folder, const std::string& stamp,
                          const std::string& text);

// The text of a report file (Windows-1251 bytes as UTF-8), or nothing.
std::optional<std::string> ReadReport(const std::filesystem::path& path);

// One value line of a report: "\tДУ, мм\t\t\t\t - 50" gives "ДУ, мм" and
// "50"; the calibration lines "\tU1\t\t 1234" give "U1" and "1234"; a
// section's only line without a label ("\t\t\t\t\t - неизв.") is labelled
// with the section's heading.
struct ReportLine {
    std::string label;
    std::string value;
    // In the "Итоги на ..." section (totals, running time): the meter's
    // readings, which change by themselves, not its configuration.
    bool reading = false;
};
std::vector<ReportLine> ValueLines(const std::string& reportText);

struct ChangedLine {
    std::string label, oldValue, newValue;
};
// The configuration lines whose value differs, in the new report's order;
// a line only one of the two reports has counts as changed (an empty value
// on the other side). Readings are no configuration: they are left out.
std::vector<ChangedLine> CompareReports(const std::string& oldText, const std::string& newText);

}  // namespace reader
