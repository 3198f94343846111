/*
 * Formats one parameter for a log row by choosing among the formatters of the windows. The switch
 * takes the parameters that need their own format here, and the rest go to FieldText.
 */
#include "mainwnd/LogValueText.h"

#include "devdlg/CoefficientText.h"
#include "mainwnd/DisplayText.h"
#include "params/ParamCatalogue.h"

#include <cstdio>

namespace mainwnd {
namespace {

// Pads to at least four hex digits: 5 becomes "0x0005". A full 32-bit value takes 11 bytes with
// its terminator, so it fits the buffer.
std::string BitsText(unsigned bits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", bits);
    return text;
}

}  // namespace

std::string LogValueText(const params::DeviceValues& v, uint16_t param) {
    switch (param) {
        case params::kFlow:
            return FormatFixed(v.flow, 4) + " л/с, " + FormatFixed(FlowToDisplay(v.flow), 4) +
                   " м³/ч";
        case params::kAdcCode:
            return devdlg::ConverterCodeText(v.adcCode);
        case params::kFirmware:
            return VersionLabel(v.firmware);
        case params::kCalibAdc1:
            return devdlg::ConverterCodeText(v.calibAdc1);
        case params::kCalibAdc2:
            return devdlg::ConverterCodeText(v.calibAdc2);
        case params::kCalibFlow1:
            return devdlg::CalibrationFlowText(v.calibFlow1);
        case params::kCalibFlow2:
            return devdlg::CalibrationFlowText(v.calibFlow2);
        case params::kIndication:
            return BitsText(v.indication);
        case params::kOutputModes:
            return BitsText(v.outputModes);
        case params::kTotalsExponent:
            return FormatInt(v.totalsExponent);
        case params::kDose:
            return FormatInt(v.dose);
        case params::kBuildDate:
            return v.buildDate;
        // Listed on purpose: the empty text keeps the password's value out of the row.
        case params::kPassword:
        case params::kTimeStamp:
            return {};
        default:
            // FieldText returns an empty text for a number it does not know, so a new parameter
            // shows blank until one of the two switches has a case for it.
            return FieldText(v, param);
    }
}

}  // namespace mainwnd
