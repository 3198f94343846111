// Texts the main window shows for values of the device: the formats of the
// value fields, the readout box, the version label and the units list.
#pragma once

#include "params/DeviceValues.h"
#include "params/ValueConversions.h"
#include "params/ValueText.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mainwnd {

using params::FormatFixed;
using params::FormatInt;

// A flow stored in litres per second as the window shows it: widened to
// double, then × 3.6 (cubic metres per hour).
using params::FlowToDisplay;

// Three lines of the readout box: flow in l/s, flow in m³/h, converter code
// truncated toward zero.
std::string ReadoutText(float flowLitresPerSecond, float converterCode);
// The readout before the first poll of a connection: no number that could
// be taken for a real (zero) flow.
std::string ReadoutTextWithoutValues();
// The line under values that are not current: "нет ответа 12 с".
std::string NoAnswerText(long long seconds);

// "КРОНТ ПО %d".
std::string VersionLabel(uint8_t softwareVersion);

// Text of the value field that shows parameter `param` (one of the
// fourteen of the field table).
std::string FieldText(const params::DeviceValues& values, int param);

// Item of the units list for the unit exponent of the totals; nothing for a
// value outside -2..3.
std::optional<int> UnitsItem(int16_t exponent);

// The main window's caption: "TALVIK" until a meter is chosen, then
// "<node name> / <meter name> — TALVIK" (names in UTF-8).
inline constexpr const char* kProgramTitle = "TALVIK";
std::string WindowTitle(const std::string& nodeName, const std::string& meterName);

// The questions around a change of the network address.
inline constexpr const char* kConfirmCaption = "Подтверждение";
inline constexpr const char* kChangeNetAddressQuestion =
    "Изменить сетевой адрес прибора с %d на %d?";
inline constexpr const char* kKeepNetAddressQuestion =
    "Сетевой адрес прибора изменен на %d. Записать новый адрес в базу узлов учета?";
inline constexpr const char* kDeviceNotInBase =
    "Прибор не найден в базе узлов учета: адрес в ней не изменен.";

}  // namespace mainwnd
