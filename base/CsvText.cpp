/*
 * Scans for a special character first, then copies byte by byte: a"b becomes "a""b".
 */
#include "base/CsvText.h"

namespace fw {

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace fw
