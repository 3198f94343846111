#include "transport/SystemText.h"

#include "base/SystemError.h"

#include <algorithm>

namespace wire {
namespace {

// Length of the UTF-8 character that starts text (1 for anything else).
size_t FirstCharLength(const std::string& text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.size());
}

// The system's own text says the same as ours (a Russian system: "В
// соединении отказано" for "в соединении отказано"): no need to say it twice.
bool SaysTheSame(const std::string& own, const std::string& ours) {
    const size_t a = FirstCharLength(own);
    const size_t b = FirstCharLength(ours);
    return !own.empty() && own.size() - a == ours.size() - b &&
           own.compare(a, std::string::npos, ours, b, std::string::npos) == 0;
}

}  // namespace

std::string SystemReason(int errorNumber) {
    const std::string own = fw::SystemErrorText(errorNumber);
    const char* russian = RussianReason(errorNumber);
    if (!russian)
        return std::string("системная ошибка ") + std::to_string(errorNumber) + " (" + own + ")";
    if (SaysTheSame(own, russian)) return russian;
    return std::string(russian) + " (" + own + ")";
}

}  // namespace wire
