/*
 * Formats calibration values through the params helpers: code 12.9 reads 12, flow 1.5 reads 1.500.
 */
#include "devdlg/CoefficientText.h"

#include "params/ValueText.h"

namespace devdlg {

std::string ConverterCodeText(float code) { return params::FormatInt(params::TruncatedCode(code)); }

std::string CalibrationFlowText(float flow) { return params::FormatFixed(flow, 3); }

}  // namespace devdlg
