/*
 * Turns a moment into local calendar fields and formats them as text.
 */
#include "base/LocalTime.h"

namespace fw {

std::tm LocalTime(std::time_t moment) {
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &moment);
#else
    localtime_r(&moment, &parts);
#endif
    return parts;
}

std::string LocalTimeNowText(const char* format) {
    const std::tm local = LocalTime(std::time(nullptr));
    char text[64];
    // A result over 63 characters makes strftime return 0, giving an empty string.
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace fw
