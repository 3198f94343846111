// Text the meter sends (its software build date): Windows-1251 bytes that
// end at the first zero byte, as a C string would.
#pragma once

#include <string>
#include <string_view>

namespace exchange {

// The text as UTF-8, for a label or the report.
std::string MeterText(std::string_view bytes);

}  // namespace exchange
