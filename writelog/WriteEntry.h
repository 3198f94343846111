// One line of the journal of writes (writes.csv): every write that reached,
// or was sent to, a meter. UTF-8 CSV, CR LF, a header line first.
#pragma once

#include <string>
#include <vector>

namespace writelog {

inline constexpr const char* kJournalFile = "writes.csv";
inline constexpr const char* kJournalHeader =
    "time,user,program,line,node,device,address,firmware,parameter,name,old,new,result";

struct WriteEntry {
    std::string time;     // "2026-12-19 01:02:03 +0000", local time with its offset
    std::string user;     // the operating-system user
    std::string program;  // "talvik" or "talvik-read"
    std::string line, node, device, address, firmware;
    std::string parameter, name;
    std::string oldValue;  // as read before; empty when it was not known
    std::string newValue;  // never the password's value
    std::string result;    // "записано", or why not
    // "node / device", how the journal window names a meter.
    std::string Meter() const { return node + " / " + device; }
};

inline constexpr const char* kResultWritten = "записано";

std::string JournalHeaderLine();  // with its line end
std::string JournalLine(const WriteEntry& entry);
// The entries of a journal's text; the header and lines of another number
// of fields are left out.
std::vector<WriteEntry> ParseJournal(const std::string& text);
// Reads writes.csv; an empty list when it is missing. `error` gets the
// system's reason when it exists but cannot be read.
std::vector<WriteEntry> ReadJournal(const std::string& path, std::string& error);

}  // namespace writelog
