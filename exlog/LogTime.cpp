#include "exlog/LogTime.h"

#include "base/LocalTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace exlog {
namespace {

std::tm LocalTime(int64_t timeUs) {
    return fw::LocalTime(static_cast<std::time_t>(timeUs / 1000000));
}

// Cuts rather than rounds: 1234567 µs gives 234.
int Milliseconds(int64_t timeUs) { return static_cast<int>((timeUs / 1000) % 1000); }

}  // namespace

int64_t NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::string ClockText(int64_t timeUs) {
    const std::tm t = LocalTime(timeUs);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.tm_hour, t.tm_min, t.tm_sec,
                  Milliseconds(timeUs));
    return text;
}

std::string DateTimeText(int64_t timeUs) {
    const std::tm t = LocalTime(timeUs);
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, Milliseconds(timeUs));
    return text;
}

}  // namespace exlog
