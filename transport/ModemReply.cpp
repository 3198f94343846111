/*
 * Turns the raw bytes a modem sends in command mode into result codes. Bytes are appended to one
 * pending buffer, which is cut at CR or LF; each piece is classified, and pieces that mean nothing
 * are dropped until a result turns up or no complete line is left. A separate search serves data
 * mode, where the modem's text can sit amid other bytes without line ends.
 */
#include "transport/ModemReply.h"

#include "transport/AsciiText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace wire {
namespace {

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char can
// hold.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

ModemResult ClassifyNumeric(int code) {
    switch (code) {
        case 0:
            return ModemResult::Ok;
        case 1:
            return ModemResult::Connect;
        case 2:
            return ModemResult::Ring;
        case 3:
            return ModemResult::NoCarrier;
        case 4:
            return ModemResult::Error;
        case 6:
            return ModemResult::NoDialtone;
        case 7:
            return ModemResult::Busy;
        case 8:
            return ModemResult::NoAnswer;
        default:
            // 5 and 9 upwards are the CONNECT <speed> variants of the modem families.
            return code == 5 || code >= 9 ? ModemResult::Connect : ModemResult::None;
    }
}

}  // namespace

// The empty line must be ruled out first: all_of is true for it, and stoi would throw on an empty
// string.
ModemResult ClassifyModemLine(const std::string& rawLine) {
    const std::string line = Upper(Trimmed(rawLine));
    if (line.empty() || StartsWith(line, "AT"))
        return ModemResult::None;  // nothing, or the echo of a command
    // The limit of three digits keeps stoi in range; "10" gives Connect, while "9600" is not a
    // result.
    if (std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return line.size() <= 3 ? ClassifyNumeric(std::stoi(line)) : ModemResult::None;
    if (line == "OK") return ModemResult::Ok;
    // A prefix test, since modems append the speed: "CONNECT 9600" counts too.
    if (StartsWith(line, "CONNECT")) return ModemResult::Connect;
    if (line == "RING") return ModemResult::Ring;
    if (StartsWith(line, "NO CARRIER")) return ModemResult::NoCarrier;
    if (line == "ERROR") return ModemResult::Error;
    if (StartsWith(line, "NO DIALTONE") || StartsWith(line, "NO DIAL TONE"))
        return ModemResult::NoDialtone;
    if (line == "BUSY") return ModemResult::Busy;
    if (line == "NO ANSWER") return ModemResult::NoAnswer;
    return ModemResult::None;
}

bool IsFinalResult(ModemResult result) {
    return result != ModemResult::None && result != ModemResult::Ring;
}

void ModemReplyScanner::Feed(const uint8_t* data, size_t size) {
    pending_.append(reinterpret_cast<const char*>(data), size);
}

// For "ATZ\r\r\nOK\r\n" the echo and the two empty pieces are skipped and "OK" is returned; the
// last LF stays behind and is skipped by the next call.
bool ModemReplyScanner::Next(ModemResult& result, std::string& text) {
    for (;;) {
        const size_t end = pending_.find_first_of("\r\n");
        // An unfinished line stays in pending_, so a result split over two Feed calls is still
        // recognised.
        if (end == std::string::npos) return false;
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        const ModemResult classified = ClassifyModemLine(line);
        if (classified != ModemResult::None) {
            result = classified;
            text = Trimmed(line);
            return true;
        }
    }
}

void ModemReplyScanner::Clear() { pending_.clear(); }

// Case matters here and the whole text must lie in the block, so callers join pieces before
// asking.
bool ContainsNoCarrier(const uint8_t* data, size_t size) {
    static const char kText[] = "NO CARRIER";
    const size_t n = sizeof(kText) - 1;
    if (size < n) return false;
    return std::search(data, data + size, kText, kText + n) != data + size;
}

}  // namespace wire
