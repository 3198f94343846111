/*
 * Builds the plain-text settings report of one meter from a snapshot of its values. ReportSourceOf
 * gathers the snapshot, the node and device names and the time from the engine; BuildConfigReport
 * then runs the section writers in the order they appear on paper. They share one ReportWriter,
 * which appends to the caller's string and swaps a value for a fixed word when the snapshot does
 * not mark it known. Building needs only the gathered source, not the engine.
 */
#include "report/ConfigReport.h"

#include "base/LocalTime.h"
#include "params/ValueText.h"

#include "base/Cp1251.h"
#include "exchange/CExchange.h"
#include "exchange/MeterText.h"
#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeRecord.h"
#include "params/ParamCatalogue.h"
#include "params/ValueConversions.h"
#include "report/PrintfText.h"

#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <utility>

namespace report {
namespace {

using namespace params;

constexpr const char* kUnknown = "неизв.";

struct UnitWords {
    std::string volume;
    std::string flow;
};

// The totals' multiplier decides the words. Whatever it is, the comparator
// levels are printed converted to cubic metres per hour, so their word
// stays "м3/ч" also next to totals in litres.
UnitWords UnitWordsOf(const ValueSnapshot& s) {
    // Without the multiplier neither word can be chosen. Both stay empty, and labels that take a
    // unit end right after their comma.
    if (!s.known[kTotalsExponent]) return {};
    const int16_t m = s.values.totalsExponent;
    // Multipliers 1 to 3 give cubic metres; any other known value, such as 0 or 4, gives litres.
    if (m >= 1 && m <= 3) return {"м3", "м3/ч"};
    return {"л", "м3/ч"};
}

// Holds references only, so the string and the snapshot must outlive it. Text already in the
// string is kept, as everything is appended.
class ReportWriter {
public:
    ReportWriter(std::string& text, const ValueSnapshot& s) : m_text(text), m_s(s) {}

    void Line(std::string_view fixed) { m_text += fixed; }

    // A value line in its known form, or its unknown form with "неизв.".
    void Value(uint16_t number, std::string_view knownPattern, std::string_view unknownPattern,
               PrintfArg value) {
        // The two patterns must carry the same label and tabs and differ in the conversion alone:
        // the known one has %d, %f or %s to suit the value, the unknown one always %s because a
        // word is printed there.
        if (m_s.known[number])
            m_text += Printf(knownPattern, {std::move(value)});
        else
            m_text += Printf(unknownPattern, {std::string(kUnknown)});
    }
    // The same with a unit word before the value.
    void Value(uint16_t number, std::string_view knownPattern, std::string_view unknownPattern,
               const std::string& word, PrintfArg value) {
        // The unit word is the first argument in both forms, so each pattern needs its %s for the
        // unit ahead of the value's conversion.
        if (m_s.known[number])
            m_text += Printf(knownPattern, {word, std::move(value)});
        else
            m_text += Printf(unknownPattern, {word, std::string(kUnknown)});
    }

    // For sections that print several lines out of one value and so cannot use Value.
    bool Known(uint16_t number) const { return m_s.known[number] != 0; }
    std::string& Text() { return m_text; }

private:
    std::string& m_text;
    const ValueSnapshot& m_s;
};

PrintfArg Flow(float litresPerSecond) { return FlowToDisplay(litresPerSecond); }
// Widens whole numbers of whatever size to one type, the one the %d patterns are given.
PrintfArg Int(int64_t value) { return value; }

// The position is the bit number in the indication mask: bit 0 is G, bit 4 is T. Reordering the
// names would mislabel the report.
constexpr std::array<const char*, 5> kIndicatedValues = {"G", "V+", "V-", "V", "T"};

// A missing name leaves an underscored blank instead. The serial number is always such a blank, as
// the source supplies none.
void AppendHeader(std::string& text, const ReportSource& source) {
    text += "\r\nПАРАМЕТРЫ НАСТРОЙКИ КРОНТ зав. №_________________\r\n\r\n";
    if (!source.nodeName.empty())
        text += Printf("УЗЕЛ УЧЕТА: %s\r\n", {source.nodeName});
    else
        text += "УЗЕЛ УЧЕТА: ________________________\r\n";
    if (!source.deviceName.empty())
        text += Printf("ПРИБОР: %s\r\n\r\n", {source.deviceName});
    else
        text += "ПРИБОР: ____________________________\r\n\r\n";
}

void AppendGeneral(ReportWriter& w, const DeviceValues& v) {
    w.Line("Общие:\r\n");
    w.Value(kNominalDiameter, "\tДУ, мм\t\t\t\t - %d\r\n", "\tДУ, мм\t\t\t\t - %s\r\n",
            Int(v.nominalDiameter));
    w.Value(kPulseWeight, "\tВес импульса, л/имп\t\t - %f\r\n",
            "\tВес импульса, л/имп\t\t - %s\r\n", double(v.pulseWeight));
    w.Value(kDeadZone, "\tЗона нечувствительности, м3/ч\t - %f\r\n",
            "\tЗона нечувствительности, м3/ч\t - %s\r\n", Flow(v.deadZone));
    w.Value(kNetAddress, "\tСетевой номер\t\t\t - %d\r\n", "\tСетевой номер\t\t\t - %s\r\n",
            Int(v.netAddress));
    w.Value(kFirmware, "\tВерсия ПО\t\t\t - %d\r\n", "\tВерсия ПО\t\t\t - %s\r\n", Int(v.firmware));
    w.Value(kBuildDate, "\tДата сборки ПО\t\t\t - %s\r\n", "\tДата сборки ПО\t\t\t - %s\r\n",
            exchange::MeterText(v.buildDate));
}

void AppendOutputs(ReportWriter& w, const DeviceValues& v) {
    w.Line("\r\n");
    w.Line("Использование выходов:\r\n");
    // Both outputs' modes sit in one value, so they are known or unknown together, and a single
    // line without F1 or F2 stands for both.
    if (!w.Known(kOutputModes)) {
        w.Text() += Printf("\t\t\t\t\t - %s\r\n", {std::string(kUnknown)});
        return;
    }
    // The low byte is F1's mode and the high byte F2's: 0x0802 gives mode 2 for F1 and mode 8 for
    // F2.
    const auto f1 = static_cast<uint8_t>(v.outputModes & 0xFF);
    const auto f2 = static_cast<uint8_t>(v.outputModes >> 8);
    w.Text() += Printf("\tF1\t\t\t\t - %s\r\n", {OutputModeName(f1)});
    w.Text() += Printf("\tF2\t\t\t\t - %s\r\n", {OutputModeName(f2)});
}

void AppendIndication(ReportWriter& w, const DeviceValues& v) {
    w.Line("\r\n");
    w.Line("Состав индикации:\r\n");
    if (!w.Known(kIndication)) {
        w.Text() += Printf("\t\t\t\t\t - %s\r\n", {std::string(kUnknown)});
        return;
    }
    // A mask of 0x13 (binary 10011) prints "да" for G, V+ and T and "нет" for V- and V. Bits above
    // 4 are ignored.
    for (std::size_t bit = 0; bit < kIndicatedValues.size(); ++bit) {
        const bool shown = (v.indication >> bit) & 1u;
        w.Text() += Printf("\t%s\t\t\t\t - %s\r\n",
                           {std::string(kIndicatedValues[bit]), std::string(shown ? "да" : "нет")});
    }
}

void AppendDisplay(ReportWriter& w, const DeviceValues& v) {
    w.Line("\r\n");
    w.Line("Параметры индикации:\r\n");
    w.Value(kIndicationTime, "\tВремя индикации,c\t\t - %d\r\n", "\tВремя индикации,c\t\t - %s\r\n",
            Int(v.indicationTime));
    w.Value(kIndicationFilter, "\tПостоянная фильтра\t\t - %d\r\n",
            "\tПостоянная фильтра\t\t - %s\r\n", Int(v.indicationFilter));
}

void AppendComparators(ReportWriter& w, const DeviceValues& v, const UnitWords& units) {
    w.Line("\r\n");
    w.Line("Уровни компараторов:\r\n");
    w.Value(kComparator1, "\tКомпаратор 1, %s\t\t - %f\r\n", "\tКомпаратор 1, %s\t\t - %s\r\n",
            units.flow, Flow(v.comparator1));
    w.Value(kComparator2, "\tКомпаратор 2, %s\t\t - %f\r\n", "\tКомпаратор 2, %s\t\t - %s\r\n",
            units.flow, Flow(v.comparator2));
}

// The unit is fixed in these patterns, so it is printed even when the totals' multiplier is
// unknown, unlike the comparators' unit.
void AppendCurrentOutput(ReportWriter& w, const DeviceValues& v) {
    w.Line("\r\n");
    w.Line("Диапазон токового выхода:\r\n");
    w.Value(kCurrentLowLimit, "\tНижн.  предел, м3/ч\t\t - %f\r\n",
            "\tНижн.  предел, м3/ч\t\t - %s\r\n", Flow(v.currentLowLimit));
    w.Value(kCurrentHighLimit, "\tВерхн. предел, м3/ч\t\t - %f\r\n",
            "\tВерхн. предел, м3/ч\t\t - %s\r\n", Flow(v.currentHighLimit));
}

void AppendTotals(ReportWriter& w, const DeviceValues& v, const UnitWords& units,
                  const ReportTime& t) {
    w.Line("\r\n");
    // %.2d sets a minimum of two digits: day 5 prints as 05, while a year such as 2024 is printed
    // whole.
    w.Text() +=
        Printf("Итоги на %.2d-%.2d-%.2d %.2d:%.2d:%.2d\r\n",
               {Int(t.day), Int(t.month), Int(t.year), Int(t.hour), Int(t.minute), Int(t.second)});
    // The totals go out as stored, with no conversion here; the multiplier affects only the unit
    // word beside them.
    w.Value(kTotalPlus, "\tV+, %s\t\t\t\t - %f\r\n", "\tV+, %s\t\t\t\t - %s\r\n", units.volume,
            v.totalPlus);
    w.Value(kTotalMinus, "\tV-, %s\t\t\t\t - %f\r\n", "\tV-, %s\t\t\t\t - %s\r\n", units.volume,
            v.totalMinus);
    w.Value(kTotal, "\tV,  %s\t\t\t\t - %f\r\n", "\tV,  %s\t\t\t\t - %s\r\n", units.volume,
            v.total);
    w.Value(kOperatingTime, "\tT,  мин.\t\t\t - %d\r\n", "\tT,  мин.\t\t\t - %s\r\n",
            Int(v.operatingTime));
}

// The U codes are cut to whole numbers for %d. The Q flows are printed as stored, not passed
// through Flow as the flows in other sections are, and carry no unit.
void AppendCalibration(ReportWriter& w, const DeviceValues& v) {
    w.Line("\r\n");
    w.Line("Калибровочные коэффициенты:\r\n");
    w.Value(kCalibAdc1, "\tU1\t\t %d\r\n", "\tU1\t\t %s\r\n",
            Int(params::TruncatedCode(v.calibAdc1)));
    w.Value(kCalibFlow1, "\tQ1\t\t %f\r\n", "\tQ1\t\t %s\r\n", double(v.calibFlow1));
    w.Value(kCalibAdc2, "\tU2\t\t %d\r\n", "\tU2\t\t %s\r\n",
            Int(params::TruncatedCode(v.calibAdc2)));
    w.Value(kCalibFlow2, "\tQ2\t\t %f\r\n", "\tQ2\t\t %s\r\n", double(v.calibFlow2));
    w.Line("\r\n");
}

}  // namespace

// The codes have gaps: 3, 5 to 7, 12 to 15 and everything above 16 fall to the default text, so an
// unexpected byte from the meter still yields a line.
std::string OutputModeName(uint8_t mode) {
    switch (mode) {
        case 0:
            return "Измерение прямого потока";
        case 1:
            return "Измерение обратного потока";
        case 2:
            return "Реверсное измерение";
        case 4:
            return "Управление дозатором";
        case 8:
            return "Компаратор превышения порога";
        case 9:
            return "Компаратор занижения порога";
        case 10:
            return "Компаратор порога по модулю";
        case 11:
            return "Компаратор зоны нечувст.";
        case 16:
            return "Индикатор ошибки измерений";
        default:
            return "<ERROR>";
    }
}

ReportTime LocalTimeNow() {
    const std::tm local = fw::LocalTime(std::time(nullptr));
    // std::tm counts months from 0 and years from 1900, so March 2024 arrives as 2 and 124 and
    // becomes 3 and 2024. The values are matched by position, so their order must follow
    // ReportTime's.
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
            local.tm_hour, local.tm_min,     local.tm_sec};
}

ReportSource ReportSourceOf(const CExchange& engine) {
    ReportSource source;
    // One snapshot serves the whole report, so its sections cannot mix values from different
    // moments of an ongoing exchange.
    source.snapshot = engine.GetValueStore().Snapshot();
    const CExchange::ConnectionTarget target = engine.GetTarget();
    CNodeRecord node;
    node.DataFromBytes(target.TargetNode.data());
    // The records hold names in Windows-1251; they are decoded here so that the section writers
    // can join them to the report's own text as they are.
    source.nodeName = fw::DecodeCp1251(node.Name());
    source.deviceName = fw::DecodeCp1251(CDeviceRecord(target.TargetDevice).Name());
    source.time = LocalTimeNow();
    return source;
}

// Appends to text without clearing it, so the caller passes an empty string for a report on its
// own. The result is always true; unknown values do not count as failure.
bool BuildConfigReport(std::string& text, const ReportSource& source) {
    const ValueSnapshot& s = source.snapshot;
    const DeviceValues& v = s.values;
    ReportWriter w(text, s);
    AppendHeader(text, source);
    AppendGeneral(w, v);
    AppendOutputs(w, v);
    AppendIndication(w, v);
    AppendDisplay(w, v);
    // Worked out once and handed to both sections that print a variable unit, the comparators and
    // the totals.
    const UnitWords units = UnitWordsOf(s);
    AppendComparators(w, v, units);
    AppendCurrentOutput(w, v);
    AppendTotals(w, v, units, source.time);
    AppendCalibration(w, v);
    return true;
}

}  // namespace report
