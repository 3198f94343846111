// The journal of writes: every write request of an engine becomes one line
// of writes.csv beside the user's NodeBase.dat, appended and flushed to the
// system at once, so a line written survives the program being killed. The
// file only grows; nothing here shortens or replaces it. Thread-safe: the
// engines' workers of one program share one journal.
#pragma once

#include "exchange/RequestOutcome.h"
#include "exlog/FileLog.h"
#include "writelog/WriteEntry.h"

#include <functional>
#include <optional>
#include <string>

class CExchange;

namespace writelog {

// The journal's line of a request; nothing for a read, and for a time stamp
// the meter took (it goes before every write and changes no setting).
// The password's value is never put in it.
std::optional<WriteEntry> EntryOf(const RequestOutcome& outcome, const std::string& node,
                                  const std::string& device, const std::string& program);

// The operating-system user running the program.
std::string OsUserName();
// The local time with its offset from UTC.
std::string JournalTime();
// writes.csv in the folder of the node base.
std::string JournalPath(const std::string& nodeBaseFolder);

class WriteJournal {
public:
    explicit WriteJournal(std::string program) : program_(std::move(program)) {}

    void SetPath(const std::string& path) { file_.SetPath(path); }
    std::string Path() const { return file_.Path(); }
    // Told once when the file cannot be opened or written (any thread).
    void SetProblemReport(std::function<void(const std::string&)> report) {
        report_ = std::move(report);
    }

    // Appends the line of a request of `engine` (to the meter it targets).
    void Record(const CExchange& engine, const RequestOutcome& outcome);
    void Append(const WriteEntry& entry);

private:
    const std::string program_;
    exlog::FileLog file_{JournalHeaderLine()};
    std::function<void(const std::string&)> report_;
};

}  // namespace writelog
