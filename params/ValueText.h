// Numbers as the windows and the report show them: printf's "%d" and "%.Nf"
// in the "C" locale's form (a point, never a comma), whatever locale the
// process runs in, and the converter code as the integer the meter means.
#pragma once

#include <cstdint>
#include <string>

namespace params {

// "%d".
std::string FormatInt(long long value);
// "%.<digits>f"; values that are no number give "nan", "-nan", "inf", "-inf".
std::string FormatFixed(double value, int digits);
// A converter code (stored as a float) truncated toward zero. A code that is
// not a number counts as 0 and one beyond the 32-bit range as its nearest
// limit, so a garbled answer never makes the conversion undefined.
int32_t TruncatedCode(float code);

}  // namespace params
