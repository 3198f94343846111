// CSV fields as the program's CSV files write them.
#pragma once

#include <string>

namespace fw {

// The text as one CSV field: quoted (its quotes doubled) when it holds a
// comma, a quote or a line end, else as it is.
std::string CsvField(const std::string& text);

}  // namespace fw
