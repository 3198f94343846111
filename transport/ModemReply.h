// Recognises a Hayes modem's result codes among the text it sends back:
// verbal (V1) or numeric (V0), with or without the echo of our commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wire {

enum class ModemResult {
    None,  // not a result line (echo, intermediate report, noise)
    Ok,
    Connect,
    Ring,
    NoCarrier,
    Error,
    NoDialtone,
    Busy,
    NoAnswer,
};

// Classifies one line of modem output (without its CR/LF).
ModemResult ClassifyModemLine(const std::string& line);

// True for results that end a command: everything but None and Ring.
bool IsFinalResult(ModemResult result);

// Collects modem output and hands out result lines one at a time.
class ModemReplyScanner {
public:
    void Feed(const uint8_t* data, size_t size);
    // The next result line, if one is complete; `text` gets the line as sent.
    bool Next(ModemResult& result, std::string& text);
    void Clear();

private:
    std::string pending_;
};

// True when modem output that arrived in data mode reports the call's end.
bool ContainsNoCarrier(const uint8_t* data, size_t size);

}  // namespace wire
