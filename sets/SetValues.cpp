#include "sets/SetValues.h"

#include "devdlg/IndicationItems.h"
#include "devdlg/OutputModeTable.h"
#include "params/ParamCatalogue.h"
#include "params/ValueConversions.h"
#include "params/ValueText.h"
#include "res/ListItems.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace sets {
namespace {

constexpr uint16_t kIndicationItemBits = (1u << devdlg::kIndicationItems.size()) - 1;
constexpr long kMaxIndicationTime = 255;      // one byte; the field takes no more
constexpr long kMaxIndicationFilter = 32767;  // the field takes digits, as the window shows it

float FloatOf(WireValue value) {
    float f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

WireValue BitsOf(float f) {
    WireValue value;
    std::memcpy(&value, &f, sizeof value);
    return value;
}

// The shortest m³/h text whose conversion for the wire gives the float again.
std::string FlowText(float litresPerSecond) {
    const double shown = params::FlowToDisplay(litresPerSecond);
    char text[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, shown);
        if (params::FlowToWire(params::TextToNumber(text)) == litresPerSecond) break;
    }
    return text;
}

std::string Hex4(WireValue value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value & 0xFFFF));
    return text;
}

// The whole text as a decimal or (with 0x) hexadecimal integer.
bool WholeInteger(const std::string& text, long& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        begin += 2;
        base = 16;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value, base);
    return ec == std::errc() && ptr == end && begin != end;
}

// The whole text as a plain decimal number (digits and one point, no sign
// or exponent): what the window's flow fields take.
bool WholeDecimal(const std::string& text, double& value) {
    if (text.empty()) return false;
    int points = 0;
    int digits = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    if (points > 1 || digits == 0) return false;
    value = params::TextToNumber(text);
    return true;
}

std::string ModeName(uint8_t code) {
    const std::optional<int> item = devdlg::OutputModeItem(code);
    if (!item) return "код " + params::FormatInt(code) + " (нет такого режима)";
    const std::vector<std::string>& names =
        res::InitialListItems(res::IDD_OUTPUT_MODES, res::outmodes::IDC_F1_MODE);
    return static_cast<std::size_t>(*item) < names.size() ? names[*item] : params::FormatInt(code);
}

}  // namespace

bool InSet(uint16_t param) {
    return std::find(kSetParams.begin(), kSetParams.end(), param) != kSetParams.end();
}

bool OnFirmware(uint16_t param, int firmware) {
    return param == params::kDeadZone || firmware >= params::kFullParamsFirmware;
}

std::vector<uint16_t> SetParamsOn(int firmware) {
    std::vector<uint16_t> params;
    for (const uint16_t param : kSetParams)
        if (OnFirmware(param, firmware)) params.push_back(param);
    return params;
}

std::string NotOnMeterText(int firmware) {
    return "нет в этом приборе (ПО " + params::FormatInt(firmware) + ")";
}

WireValue WireOf(const params::DeviceValues& v, uint16_t param) {
    switch (param) {
        case params::kDeadZone:
            return BitsOf(v.deadZone);
        case params::kComparator2:
            return BitsOf(v.comparator2);
        case params::kComparator1:
            return BitsOf(v.comparator1);
        case params::kIndicationTime:
            return v.indicationTime;
        case params::kIndicationFilter:
            return static_cast<uint16_t>(v.indicationFilter);
        case params::kIndication:
            return v.indication;
        case params::kOutputModes:
            return v.outputModes;
        default:
            return 0;
    }
}

std::string SetParamLabel(uint16_t param) {
    std::string name = params::ParamName(param);
    if (params::IsFlowParam(param)) {
        const std::string perSecond = ", л/с";
        if (name.size() > perSecond.size() &&
            name.compare(name.size() - perSecond.size(), perSecond.size(), perSecond) == 0)
            name.erase(name.size() - perSecond.size());
        name += ", м³/ч";
    }
    return name;
}

std::string ValueText(uint16_t param, WireValue value) {
    if (params::IsFlowParam(param)) return FlowText(FloatOf(value));
    if (param == params::kIndication || param == params::kOutputModes) return Hex4(value);
    if (param == params::kIndicationFilter)
        return params::FormatInt(static_cast<int16_t>(static_cast<uint16_t>(value)));
    return params::FormatInt(value);
}

std::optional<WireValue> ParseValue(uint16_t param, const std::string& text, std::string& error) {
    if (params::IsFlowParam(param)) {
        double shown = 0;
        if (!WholeDecimal(text, shown)) {
            error = "«" + text + "» не число в м³/ч (цифры и точка, без знака)";
            return std::nullopt;
        }
        const float sent = params::FlowToWire(shown);
        if (!std::isfinite(sent)) {
            error = "значение " + text + " слишком велико";
            return std::nullopt;
        }
        return BitsOf(sent);
    }
    long number = 0;
    if (!WholeInteger(text, number)) {
        error = "«" + text + "» не целое число";
        return std::nullopt;
    }
    switch (param) {
        case params::kIndicationTime:
            if (number < 0 || number > kMaxIndicationTime) {
                error = "время индикации должно быть от 0 до 255 с";
                return std::nullopt;
            }
            return static_cast<WireValue>(number);
        case params::kIndicationFilter:
            if (number < 0 || number > kMaxIndicationFilter) {
                error = "постоянная фильтра должна быть от 0 до 32767";
                return std::nullopt;
            }
            return static_cast<uint16_t>(static_cast<int16_t>(number));
        case params::kIndication:
            if (number < 0 || number > 0xFFFF || (number & ~kIndicationItemBits) != 0) {
                error = "в составе индикации есть только биты 0-4 (0x0001-0x001F)";
                return std::nullopt;
            }
            if (number == 0) {
                error = "в составе индикации не выбран ни один элемент";
                return std::nullopt;
            }
            return static_cast<WireValue>(number);
        case params::kOutputModes: {
            if (number < 0 || number > 0xFFFF) {
                error = "режимы выходов занимают два байта (0x0000-0xFFFF)";
                return std::nullopt;
            }
            const auto modes = static_cast<uint16_t>(number);
            for (const uint8_t code : {devdlg::OutputF1Mode(modes), devdlg::OutputF2Mode(modes)})
                if (!devdlg::OutputModeItem(code)) {
                    error = "нет режима выхода с кодом " + params::FormatInt(code);
                    return std::nullopt;
                }
            return static_cast<WireValue>(modes);
        }
        default:
            error = "параметр не входит в набор";
            return std::nullopt;
    }
}

std::string FieldText(uint16_t param, WireValue value) { return ValueText(param, value); }

std::vector<ValueItem> ValueItems(uint16_t param, WireValue value) {
    std::vector<ValueItem> items;
    if (param == params::kIndication) {
        for (std::size_t i = 0; i < devdlg::kIndicationItems.size(); ++i)
            items.push_back(
                {devdlg::kIndicationItems[i],
                 devdlg::IndicationItemShown(static_cast<uint16_t>(value), i) ? "да" : "нет"});
    } else if (param == params::kOutputModes) {
        const auto modes = static_cast<uint16_t>(value);
        items.push_back({"Выход F1", ModeName(devdlg::OutputF1Mode(modes))});
        items.push_back({"Выход F2", ModeName(devdlg::OutputF2Mode(modes))});
    }
    return items;
}

int FieldOf(uint16_t param) {
    namespace id = res::maindlg;
    switch (param) {
        case params::kDeadZone:
            return id::IDC_DEAD_ZONE;
        case params::kComparator2:
            return id::IDC_COMPARATOR2;
        case params::kComparator1:
            return id::IDC_COMPARATOR1;
        case params::kIndicationTime:
            return id::IDC_DISPLAY_TIME;
        case params::kIndicationFilter:
            return id::IDC_DISPLAY_FILTER;
        default:
            return 0;
    }
}

}  // namespace sets
