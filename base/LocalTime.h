// The local time of a moment, the one place where the platforms differ in
// how it is asked for (localtime_r, localtime_s).
#pragma once

#include <ctime>
#include <string>

namespace fw {

std::tm LocalTime(std::time_t moment);
// strftime of the local time of now (e.g. "%Y-%m-%d %H:%M:%S").
std::string LocalTimeNowText(const char* format);

}  // namespace fw
