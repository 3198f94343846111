// Texts the main window shows for values of the device: the formats of the
// value fields, the readout box, the version label and the units list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mainwnd {

// "%d" and "%.Nf" as the C library prints them in the "C" locale, whatever
// locale the process runs in (a point, never a comma).
std::string FormatInt(long long value);
std::string FormatFixed(double value, int digits);

// A flow stored in litres per second as the window shows it: widened to
// double, then × 3.6 (cubic metres per hour).
double FlowForDisplay(float litresPerSecond);

// Three lines of the readout box: flow in l/s, flow in m³/h, converter code
// truncated toward zero.
std::string ReadoutText(float flowLitresPerSecond, float converterCode);

// "КРОНТ ПО %d".
std::string VersionLabel(uint8_t softwareVersion);

// Item of the units list for the unit exponent of the totals; nothing for a
// value outside -2..3.
std::optional<int> UnitsItem(int16_t exponent);

// Items of the units list, in order.
inline constexpr const char* kUnitsItems[] = {"1 м3", "0.1 м3", "0.01 м3", "1 л", "0.1 л", "0.01 л"};

// Readout box texts put in by the engine and the window.
inline constexpr const char* kConnectHint =
    "ДЛЯ СВЯЗИ С ПРИБОРОМ\r\nВЫБЕРИТЕ ПУНКТ МЕНЮ\r\n\"СОЕДИНЕНИЕ-БАЗА УЗЛОВ\r\nУЧЕТА\"";
inline constexpr const char* kInvalidMultiplier = "Недопустимое значение множителя для интергралов!";

}  // namespace mainwnd
