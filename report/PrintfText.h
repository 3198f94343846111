// printf-style formatting of the report lines, independent of the process
// locale: the report always uses a point as the decimal separator, whatever
// locale the desktop (and Qt, which adopts it) has set.
//
// Conversions understood: "%s" (text), "%d" (integer), "%.2d" (integer with
// at least two digits), "%f" (six digits after the point), "%%". Any other
// character is copied as it is. An argument of the wrong kind, or a missing
// one, formats as nothing: the patterns are the program's own, fixed texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace report {

using PrintfArg = std::variant<std::string, int64_t, double>;

std::string Printf(std::string_view pattern, std::initializer_list<PrintfArg> args);

// "%d" of a value, with at least minDigits digits (leading zeros).
std::string FormatDecimal(int64_t value, int minDigits = 1);

}  // namespace report
