/*
 * Turns device values into the strings and list positions the window shows, without touching a
 * control. Flows are stored in l/s and pass through FlowToDisplay wherever m³/h is shown; totals
 * are formatted as stored.
 */
#include "mainwnd/DisplayText.h"

#include "params/ParamCatalogue.h"

#include <cstdlib>

namespace mainwnd {

std::string ReadoutText(float flowLitresPerSecond, float converterCode) {
    std::string text = "Расход:  ";
    text += FormatFixed(flowLitresPerSecond, 4);
    text += " л/с\r\n";
    // Nine spaces match the width of "Расход:  " and "Код АЦП: ", so the three numbers start in
    // the same column. A flow of 1 l/s gives 3.6 on this line.
    text += std::string(9, ' ');
    text += FormatFixed(FlowToDisplay(flowLitresPerSecond), 4);
    text += " м^3/ч\r\n";
    text += "Код АЦП: ";
    text += FormatInt(params::TruncatedCode(converterCode));
    return text;
}

// Repeats the layout of ReadoutText with dashes for the numbers; a change to the labels or the
// indent there is needed here too.
std::string ReadoutTextWithoutValues() {
    return "Расход:  --- л/с\r\n" + std::string(9, ' ') + "--- м^3/ч\r\nКод АЦП: ---";
}

std::string NoAnswerText(long long seconds) {
    return "нет ответа " + std::to_string(seconds) + " с";
}

std::string FieldText(const params::DeviceValues& v, int param) {
    switch (param) {
        case params::kPulseWeight:
            return FormatFixed(v.pulseWeight, 6);
        case params::kNominalDiameter:
            return FormatInt(v.nominalDiameter);
        case params::kDeadZone:
            return FormatFixed(FlowToDisplay(v.deadZone), 6);
        case params::kNetAddress:
            return FormatInt(v.netAddress);
        case params::kOperatingTime:
            return FormatInt(v.operatingTime);
        case params::kTotalPlus:
            return FormatFixed(v.totalPlus, 6);
        case params::kTotalMinus:
            return FormatFixed(v.totalMinus, 6);
        case params::kTotal:
            return FormatFixed(v.total, 6);
        case params::kCurrentLowLimit:
            return FormatFixed(FlowToDisplay(v.currentLowLimit), 6);
        case params::kCurrentHighLimit:
            return FormatFixed(FlowToDisplay(v.currentHighLimit), 6);
        case params::kIndicationTime:
            return FormatInt(v.indicationTime);
        case params::kIndicationFilter:
            // The sign of the stored filter is dropped: -5 and 5 both show as 5, so the text does
            // not tell which one the device holds.
            return FormatInt(std::abs(static_cast<int>(v.indicationFilter)));
        case params::kComparator2:
            return FormatFixed(FlowToDisplay(v.comparator2), 6);
        case params::kComparator1:
            return FormatFixed(FlowToDisplay(v.comparator1), 6);
        default:
            // A parameter without a value field gives an empty text, not an error; LogValueText
            // handles several of those itself before it calls this.
            return {};
    }
}

std::string VersionLabel(uint8_t softwareVersion) {
    return "КРОНТ ПО " + FormatInt(softwareVersion);
}

std::optional<int> UnitsItem(int16_t exponent) {
    if (exponent < -2 || exponent > 3) return std::nullopt;
    // The list runs from the largest exponent down: 3 is item 0, 0 is item 3 and -2 is item 5.
    return 3 - exponent;
}

std::string WindowTitle(const std::string& nodeName, const std::string& meterName) {
    return nodeName + " / " + meterName + " — " + kProgramTitle;
}

}  // namespace mainwnd
