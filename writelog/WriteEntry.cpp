#include "writelog/WriteEntry.h"

#include "base/RegularFile.h"
#include "base/SystemError.h"
#include "exlog/LogCsv.h"

#include <cerrno>

namespace writelog {
namespace {

constexpr std::size_t kFieldCount = 13;

// The records of a CSV text: fields split at commas outside quotes, quotes
// doubled inside them, records ended by a line end outside quotes.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                field += '"', ++i;
            else
                quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (any || !field.empty()) {
                fields.push_back(std::move(field));
                records.push_back(std::move(fields));
            }
            fields.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.empty()) {
        fields.push_back(std::move(field));
        records.push_back(std::move(fields));
    }
    return records;
}

}  // namespace

std::string JournalHeaderLine() { return std::string(kJournalHeader) + exlog::kCsvLineEnd; }

std::string JournalLine(const WriteEntry& e) {
    return exlog::CsvLine({e.time, e.user, e.program, e.line, e.node, e.device, e.address,
                           e.firmware, e.parameter, e.name, e.oldValue, e.newValue, e.result});
}

std::vector<WriteEntry> ParseJournal(const std::string& text) {
    std::vector<WriteEntry> entries;
    for (std::vector<std::string>& f : CsvRecords(text)) {
        if (f.size() != kFieldCount || f[0] == "time") continue;
        WriteEntry e;
        e.time = std::move(f[0]);
        e.user = std::move(f[1]);
        e.program = std::move(f[2]);
        e.line = std::move(f[3]);
        e.node = std::move(f[4]);
        e.device = std::move(f[5]);
        e.address = std::move(f[6]);
        e.firmware = std::move(f[7]);
        e.parameter = std::move(f[8]);
        e.name = std::move(f[9]);
        e.oldValue = std::move(f[10]);
        e.newValue = std::move(f[11]);
        e.result = std::move(f[12]);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<WriteEntry> ReadJournal(const std::string& path, std::string& error) {
    error.clear();
    fw::RegularFileOpen open = fw::OpenRegularFile(path);
    using Outcome = fw::RegularFileOpen::Outcome;
    if (open.outcome == Outcome::Missing) return {};
    if (open.outcome != Outcome::Opened) {
        error = path + ": " +
                (open.outcome == Outcome::Failed ? fw::SystemErrorText(open.systemError)
                                                 : std::string("не обычный файл"));
        return {};
    }
    std::string text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, open.file.get())) > 0;)
        text.append(buffer, n);
    if (std::ferror(open.file.get())) error = path + ": " + fw::SystemErrorText(errno);
    return ParseJournal(text);
}

}  // namespace writelog
