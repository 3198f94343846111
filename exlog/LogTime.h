// Wall-clock times of the log in the local time zone.
#pragma once

#include <cstdint>
#include <string>

namespace exlog {

// Microseconds since 1970 UTC, now.
int64_t NowUs();
// "hh:mm:ss.mmm" (the log window).
std::string ClockText(int64_t timeUs);
// "YYYY-MM-DD hh:mm:ss.mmm" (the CSV files, which may span days).
std::string DateTimeText(int64_t timeUs);

}  // namespace exlog
