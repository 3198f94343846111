#include "reader/Summary.h"

#include <cstdio>

namespace reader {

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

std::string SummaryText(const std::vector<SummaryRow>& rows) {
    std::string text = std::string(kSummaryHeader) + "\n";
    for (const SummaryRow& r : rows) {
        const std::string fields[] = {
            r.node,   r.device,  r.line, r.address, r.firmware, r.result, SecondsText(r.seconds),
            r.report, r.changed, r.set};
        bool first = true;
        for (const std::string& field : fields) {
            if (!first) text += ',';
            text += CsvField(field);
            first = false;
        }
        text += '\n';
    }
    return text;
}

}  // namespace reader
