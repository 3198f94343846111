/*
 * Names, writes, finds and compares the report files of a meter. ReportName and ReportKeyOf are
 * two sides of one naming rule, and NewestReport depends on both agreeing. Text is UTF-8 in memory
 * and Windows-1251 on disk, converted in WriteReport and ReadReport. CompareReports works on text
 * alone: ValueLines cuts each report into labelled values, the readings are dropped, and the rest
 * is matched by label.
 */
#include "reader/ReportStore.h"

#include "base/AtomicFile.h"
#include "base/Cp1251.h"
#include "base/FsPath.h"
#include "base/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>
#include <system_error>

namespace reader {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kStampSize = 15;  // YYYYMMDD-HHMMSS
// The heading of the totals and the running time: "Итоги на 05-03-24 07:08:09".
constexpr std::string_view kReadingsHeading = "Итоги на ";
// Four digits, as many as ReportKeyOf accepts after the dash; a larger limit could produce names
// that NewestReport does not see.
constexpr int kMaxRepeats = 1000;

// Checks the shape, not the calendar: "20249999-999999" passes.
bool IsStamp(const std::string& text) {
    if (text.size() != kStampSize || text[8] != '-') return false;
    for (std::size_t i = 0; i < kStampSize; ++i)
        if (i != 8 && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The first report of a second has no number: repeat 1 gives "20240305-070809.txt", repeat 2 gives
// "20240305-070809-2.txt".
std::string ReportName(const std::string& stamp, int repeat) {
    return stamp + (repeat > 1 ? "-" + std::to_string(repeat) : "") + ".txt";
}

}  // namespace

std::string SafeFileName(const std::string& name) {
    std::string safe;
    for (const char c : name) {
        // Without the cast, bytes of UTF-8 letters would be negative where char is signed, and so
        // pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        safe += (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) ? '_' : c;
    }
    // Searched again after each replacement, so longer runs of dots are covered: "..." becomes
    // "__.". Each pass removes two dots, which ends the loop.
    for (std::size_t at; (at = safe.find("..")) != std::string::npos;) safe.replace(at, 2, "__");
    return safe.empty() || safe == "." ? "_" : safe;
}

std::string StampText(const report::ReportTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

std::optional<ReportKey> ReportKeyOf(const std::string& fileName) {
    const std::string extension = ".txt";
    // The length is tested first, as the subtraction below it would wrap around for a shorter
    // name.
    if (fileName.size() < kStampSize + extension.size() ||
        fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0)
        return std::nullopt;
    const std::string stem = fileName.substr(0, fileName.size() - extension.size());
    ReportKey key{stem.substr(0, kStampSize), 1};
    if (!IsStamp(key.stamp)) return std::nullopt;
    if (stem.size() == kStampSize) return key;
    const std::string repeat = stem.substr(kStampSize);
    // At most four digits after the dash, which keeps std::stoi within range.
    if (repeat.size() < 2 || repeat[0] != '-' || repeat.size() > 5) return std::nullopt;
    for (std::size_t i = 1; i < repeat.size(); ++i)
        if (repeat[i] < '0' || repeat[i] > '9') return std::nullopt;
    key.repeat = std::stoi(repeat.substr(1));
    // Numbers 0 and 1 are refused, since ReportName never writes them.
    if (key.repeat < 2) return std::nullopt;
    return key;
}

std::optional<fs::path> NewestReport(const fs::path& folder) {
    std::optional<ReportKey> newestKey;
    std::optional<fs::path> newest;
    std::error_code ec;
    // A folder that does not exist sets ec and the loop is not entered, so a meter's first run
    // simply finds no earlier report.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto key = ReportKeyOf(it->path().filename().string());
        // Keys compare by stamp, then by repeat as a number, so "-10" is newer than "-2"; sorting
        // by file name would put them the other way round.
        if (key && (!newestKey || *newestKey < *key)) {
            newestKey = key;
            newest = it->path();
        }
    }
    return newest;
}

fs::path MeterFolder(const fs::path& outDir, int nodeIndex, const std::string& nodeName,
                     int deviceIndex, const std::string& deviceName) {
    return outDir / fw::FsPath(std::to_string(nodeIndex) + "_" + SafeFileName(nodeName)) /
           fw::FsPath(std::to_string(deviceIndex) + "_" + SafeFileName(deviceName));
}

WrittenReport WriteReport(const fs::path& folder, const std::string& stamp,
                          const std::string& text) {
    WrittenReport written;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The error code decides, not the return value: create_directories also returns false when the
    // folder is already there.
    if (ec) {
        written.error = fw::Utf8Path(folder) + ": " + ec.message();
        return written;
    }
    // Encoded before a file is begun, so text with a character outside Windows-1251 fails without
    // leaving a file.
    const std::optional<std::string> bytes = fw::EncodeCp1251(text);
    if (!bytes) {
        written.error = fw::Utf8Path(folder) + ": " + fw::SystemErrorText(EILSEQ);
        return written;
    }
    std::string path;
    const fw::AtomicWriteResult result = fw::WriteNewFileAtomically(
        [&](int repeat) { return fw::Utf8Path(folder / ReportName(stamp, repeat)); }, kMaxRepeats,
        *bytes, path);
    written.ok = result.Ok();
    // When the writer gives back no path, the first name is used so that the error message still
    // names a file.
    written.path = path.empty() ? folder / ReportName(stamp, 1) : fw::FsPath(path);
    if (!written.ok)
        written.error = fw::Utf8Path(written.path) + ": " + fw::SystemErrorText(result.systemError);
    return written;
}

std::optional<std::string> ReadReport(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fw::DecodeCp1251(bytes);
}

// Goes line by line, carrying the current heading and whether it opens the readings section; both
// hold until the next heading. Lines not starting with a tab are headings, blank lines are
// skipped, and a last line without a line end is still taken.
std::vector<ReportLine> ValueLines(const std::string& reportText) {
    std::vector<ReportLine> lines;
    std::string heading;
    bool reading = false;
    std::size_t start = 0;
    while (start < reportText.size()) {
        std::size_t end = reportText.find('\n', start);
        if (end == std::string::npos) end = reportText.size();
        std::string line = reportText.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] != '\t') {  // a heading: "Состав индикации:"
            heading = line.back() == ':' ? line.substr(0, line.size() - 1) : line;
            reading = heading.rfind(kReadingsHeading, 0) == 0;
            continue;
        }
        // The first " - " divides label from value, so a value may contain another one, and a
        // negative number keeps its sign: " - -5" gives "-5".
        const std::size_t dash = line.find(" - ");
        if (dash != std::string::npos) {
            // A whole section not read has one line without a label of its own.
            const std::string label = Trimmed(line.substr(0, dash));
            lines.push_back({label.empty() ? heading : label, line.substr(dash + 3), reading});
            continue;
        }
        // Lines without a dash: in "U1\t\t 1234" the gap is at 2, giving "U1" and "1234". A single
        // word has no value and is passed over.
        const std::string body = line.substr(1);
        const std::size_t gap = body.find_first_of(" \t");
        if (gap == std::string::npos) continue;
        lines.push_back({body.substr(0, gap), Trimmed(body.substr(gap)), reading});
    }
    return lines;
}

// Old A=1, B=2 against new A=3, C=4 gives A 1 -> 3, C empty -> 4, then B 2 -> empty.
std::vector<ChangedLine> CompareReports(const std::string& oldText, const std::string& newText) {
    const auto configuration = [](const std::string& text) {
        std::vector<ReportLine> lines = ValueLines(text);
        std::erase_if(lines, [](const ReportLine& line) { return line.reading; });
        return lines;
    };
    std::map<std::string, std::string> oldValues;
    const std::vector<ReportLine> oldLines = configuration(oldText);
    for (const ReportLine& line : oldLines) oldValues.emplace(line.label, line.value);
    std::vector<ChangedLine> changed;
    std::map<std::string, bool> seen;
    for (const ReportLine& line : configuration(newText)) {
        seen[line.label] = true;
        const auto old = oldValues.find(line.label);
        const std::string oldValue = old == oldValues.end() ? "" : old->second;
        // A missing label is tested apart from the value, so a new line whose value is empty still
        // counts as a change.
        if (old == oldValues.end() || old->second != line.value)
            changed.push_back({line.label, oldValue, line.value});
    }
    // Lines that have disappeared come last, in the old report's order.
    for (const ReportLine& line : oldLines)
        if (!seen.count(line.label)) changed.push_back({line.label, line.value, ""});
    return changed;
}

}  // namespace reader
