// Texts of the calibration fields: converter codes as "%d" of the value
// truncated toward zero, flows as "%.3f" of the value as stored, both in the
// "C" locale's form (a point, never a comma) whatever locale the process
// runs in.
#pragma once

#include <string>

namespace devdlg {

// Values beyond the range of a 32-bit integer show its nearest limit and a
// value that is not a number shows 0, as the main window's readout does (a
// garbled answer must not make the conversion undefined).
std::string ConverterCodeText(float code);
// "nan", "inf" and "-inf" for the values that are no number.
std::string CalibrationFlowText(float flow);

}  // namespace devdlg
