// Texts of the calibration fields: converter codes as "%d" of the value
// truncated toward zero, flows as "%.3f" of the value as stored, both in the
// "C" locale's form (a point, never a comma) whatever locale the process
// runs in.
#pragma once

#include <string>

namespace devdlg {

// params::TruncatedCode as "%d", as the main window's readout shows it.
std::string ConverterCodeText(float code);
// "nan", "inf" and "-inf" for the values that are no number.
std::string CalibrationFlowText(float flow);

}  // namespace devdlg
