/*
 * Gives the texts that the numeric and binary fields of a row are shown as.
 */
#include "exlog/LogRow.h"

#include "params/ParamCatalogue.h"

namespace exlog {

const char* OperationText(Operation operation) {
    switch (operation) {
        case Operation::Read:
            return kOperationRead;
        case Operation::Write:
            return kOperationWrite;
        default:
            return "";
    }
}

std::string HexText(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // A plain char may be negative, and its shifted value would then index outside kDigits.
        const auto byte = static_cast<unsigned char>(c);
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::string ParameterName(const LogRow& row) {
    // An event's -1 must be caught before the cast, which would turn it into 65535.
    if (row.parameter < 0) return {};
    return params::ParamName(static_cast<uint16_t>(row.parameter));
}

}  // namespace exlog
