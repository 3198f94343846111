// One row of the exchange log: a request and its answer, or an event of the
// line (connect, hang-up, line lost, a modem result).
#pragma once

#include <cstdint>
#include <string>

namespace exlog {

enum class RowKind : uint8_t { Exchange, Event };
enum class Operation : uint8_t { None, Read, Write };

inline constexpr const char* kOperationRead = "чтение";
inline constexpr const char* kOperationWrite = "запись";
inline constexpr const char* kResultOk = "O.K.";

struct LogRow {
    int64_t timeUs = 0;  // wall clock, microseconds since 1970 UTC
    RowKind kind = RowKind::Exchange;
    bool failed = false;
    std::string line;  // "TCP 127.0.0.1:50501", "COM3 9600"...
    int address = -1;  // network address; -1 for an event
    Operation operation = Operation::None;
    int parameter = -1;   // -1 for an event
    std::string request;  // the request body's bytes
    std::string answer;   // the answer's bytes as delivered, without the check bytes
    std::string value;    // the decoded value as the main window shows it
    std::string result;   // "O.K.", the error, or the event's text
    double rttMs = 0;
    int tries = 0;  // tries the transport made: the last try number it reported, else 1

    bool operator==(const LogRow&) const = default;
};

// "чтение" / "запись" / empty.
const char* OperationText(Operation operation);
// Bytes as "66 00 05 00 04".
std::string HexText(const std::string& bytes);
// The catalogue's name of the row's parameter; empty for an event.
std::string ParameterName(const LogRow& row);

}  // namespace exlog
