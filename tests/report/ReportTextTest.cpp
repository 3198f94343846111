// The configuration report's text: every line against the fixed layout, for
// value stores as a meter of each firmware generation leaves them.
#include "base/Cp1251.h"
#include "params/ParamCatalogue.h"
#include "report/ConfigReport.h"
#include "report/PrintfText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace params;
using report::BuildConfigReport;
using report::ReportSource;

// Fills ReportSource objects, turns them into text with BuildConfigReport and compares the lines.
// Empty and Full are the two ends, nothing known and everything known, and most other tests change
// a few things in Full. A meter value and its known flag are separate, and the flag decides
// whether the value is printed or "неизв." takes its place. The fixed time here keeps the heading
// of the totals the same on each run. The output mode names and the Printf helper are also tested
// on their own.
const report::ReportTime kTime{21, 4, 2011, 14, 5, 9};

// Cuts only at CR LF, so a bare LF stays inside its line and makes the comparison fail. Text with
// n line ends gives n + 1 entries: "a\r\nb\r\n" becomes "a", "b" and "", the last one showing that
// nothing follows the final line end.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));  // what follows the last line end
    return lines;
}

// BuildConfigReport appends to its argument, so the text starts out empty here.
std::string Report(const ReportSource& source) {
    std::string text;
    EXPECT_TRUE(BuildConfigReport(text, source));
    return text;
}

ReportSource Empty() {
    ReportSource s;
    s.time = kTime;
    return s;
}

// Flags are indexed by parameter number. This only sets them, so a test that wants fewer known
// values must clear the flags first.
void Know(ReportSource& s, std::initializer_list<uint16_t> numbers) {
    for (uint16_t n : numbers) s.snapshot.known[n] = 1;
}

// A meter that has answered everything the report uses.
ReportSource Full() {
    ReportSource s = Empty();
    DeviceValues& v = s.snapshot.values;
    v.pulseWeight = 0.25f;
    v.nominalDiameter = 50;
    // Flow settings are printed in m3/h as 3.6 times the stored number: 0.5 here becomes 1.800000,
    // the comparator's 2.5 becomes 9.000000 and the upper current limit of 10 becomes 36.000000.
    v.deadZone = 0.5f;
    v.netAddress = 7;
    v.firmware = 21;
    v.buildDate = "\xCC\xE0\xE9 2011";  // "Май 2011" in Windows-1251
    v.outputModes = 0x1004;             // F1 4, F2 16
    // The bits follow the order of the indication lines, so G and V- get "да" while V+, V and T
    // get "нет".
    v.indication = 5;                   // bits 0 and 2
    v.indicationTime = 5;
    v.indicationFilter = -3;
    v.comparator1 = 2.5f;
    v.comparator2 = 1.0f;
    v.currentLowLimit = 0.0f;
    v.currentHighLimit = 10.0f;
    // The exponent picks the unit word only. The totals are printed as stored, so 123.45 stays
    // 123.450000.
    v.totalsExponent = 2;
    v.totalPlus = 123.45;
    v.totalMinus = -0.5;
    v.total = 122.95;
    v.operatingTime = 1440;
    // The U values are printed as whole numbers cut towards zero: 12.7 gives 12, and -3.7 below
    // gives -3, where rounding would give 13 and -4.
    v.calibAdc1 = 12.7f;
    v.calibFlow1 = 0.1f;
    v.calibAdc2 = -3.7f;
    // Calibration flows are not multiplied by 3.6 as the other flows are: 12.5 is printed as
    // 12.500000.
    v.calibFlow2 = 12.5f;
    Know(s, {1, 2, 4, 7, 8, 9, 10, 11, 12, 27, 28, 29, 30, 35, 36, 39, 40, 41, 43, 44, 48, 49, 80});
    s.nodeName = "Котельная №1";
    s.deviceName = "КРОНТ-4 ввод";
    return s;
}

// With the exponent unknown the unit words drop out too, which leaves "V+, " and "Компаратор 1, "
// followed directly by their tabs. Names that are not set become rows of underscores.
TEST(ReportText, NothingReadYet) {
    const std::vector<std::string> expected = {
        "",
        "ПАРАМЕТРЫ НАСТРОЙКИ КРОНТ зав. №_________________",
        "",
        "УЗЕЛ УЧЕТА: ________________________",
        "ПРИБОР: ____________________________",
        "",
        "Общие:",
        "\tДУ, мм\t\t\t\t - неизв.",
        "\tВес импульса, л/имп\t\t - неизв.",
        "\tЗона нечувствительности, м3/ч\t - неизв.",
        "\tСетевой номер\t\t\t - неизв.",
        "\tВерсия ПО\t\t\t - неизв.",
        "\tДата сборки ПО\t\t\t - неизв.",
        "",
        "Использование выходов:",
        "\t\t\t\t\t - неизв.",
        "",
        "Состав индикации:",
        "\t\t\t\t\t - неизв.",
        "",
        "Параметры индикации:",
        "\tВремя индикации,c\t\t - неизв.",
        "\tПостоянная фильтра\t\t - неизв.",
        "",
        "Уровни компараторов:",
        "\tКомпаратор 1, \t\t - неизв.",
        "\tКомпаратор 2, \t\t - неизв.",
        "",
        "Диапазон токового выхода:",
        "\tНижн.  предел, м3/ч\t\t - неизв.",
        "\tВерхн. предел, м3/ч\t\t - неизв.",
        "",
        "Итоги на 21-04-2011 14:05:09",
        "\tV+, \t\t\t\t - неизв.",
        "\tV-, \t\t\t\t - неизв.",
        "\tV,  \t\t\t\t - неизв.",
        "\tT,  мин.\t\t\t - неизв.",
        "",
        "Калибровочные коэффициенты:",
        "\tU1\t\t неизв.",
        "\tQ1\t\t неизв.",
        "\tU2\t\t неизв.",
        "\tQ2\t\t неизв.",
        "",
        "",  // the text ends with its last line end
    };
    // The whole list is compared, so a missing line, an extra one or a changed tab fails the test.
    EXPECT_EQ(Lines(Report(Empty())), expected);
}

TEST(ReportText, EverythingKnown) {
    const std::vector<std::string> expected = {
        "",
        "ПАРАМЕТРЫ НАСТРОЙКИ КРОНТ зав. №_________________",
        "",
        "УЗЕЛ УЧЕТА: Котельная №1",
        "ПРИБОР: КРОНТ-4 ввод",
        "",
        "Общие:",
        "\tДУ, мм\t\t\t\t - 50",
        "\tВес импульса, л/имп\t\t - 0.250000",
        "\tЗона нечувствительности, м3/ч\t - 1.800000",
        "\tСетевой номер\t\t\t - 7",
        "\tВерсия ПО\t\t\t - 21",
        "\tДата сборки ПО\t\t\t - Май 2011",
        "",
        "Использование выходов:",
        "\tF1\t\t\t\t - Управление дозатором",
        "\tF2\t\t\t\t - Индикатор ошибки измерений",
        "",
        "Состав индикации:",
        "\tG\t\t\t\t - да",
        "\tV+\t\t\t\t - нет",
        "\tV-\t\t\t\t - да",
        "\tV\t\t\t\t - нет",
        "\tT\t\t\t\t - нет",
        "",
        "Параметры индикации:",
        "\tВремя индикации,c\t\t - 5",
        "\tПостоянная фильтра\t\t - -3",
        "",
        "Уровни компараторов:",
        "\tКомпаратор 1, м3/ч\t\t - 9.000000",
        "\tКомпаратор 2, м3/ч\t\t - 3.600000",
        "",
        "Диапазон токового выхода:",
        "\tНижн.  предел, м3/ч\t\t - 0.000000",
        "\tВерхн. предел, м3/ч\t\t - 36.000000",
        "",
        "Итоги на 21-04-2011 14:05:09",
        "\tV+, м3\t\t\t\t - 123.450000",
        "\tV-, м3\t\t\t\t - -0.500000",
        "\tV,  м3\t\t\t\t - 122.950000",
        "\tT,  мин.\t\t\t - 1440",
        "",
        "Калибровочные коэффициенты:",
        "\tU1\t\t 12",
        "\tQ1\t\t 0.100000",
        "\tU2\t\t -3",
        "\tQ2\t\t 12.500000",
        "",
        "",
    };
    EXPECT_EQ(Lines(Report(Full())), expected);
}

// A meter below firmware 16 is read with the short lists only: version,
// address, pulse weight, diameter, dead zone and the calibration points.
TEST(ReportText, FirmwareBelow16LeavesTheLongListUnknown) {
    ReportSource s = Full();
    // Only the flags are cleared. The build date, comparators and totals keep their values from
    // Full, so "неизв." on their lines proves that the report goes by the flags and not by what is
    // left in the store.
    s.snapshot.known = {};
    s.snapshot.values.firmware = 15;
    Know(s, {8, 7, 1, 2, 4, 9, 10, 11, 12});
    const std::vector<std::string> lines = Lines(Report(s));
    const std::vector<std::string> expectedParts = {
        "\tДУ, мм\t\t\t\t - 50",
        "\tВерсия ПО\t\t\t - 15",
        "\tДата сборки ПО\t\t\t - неизв.",
        "\t\t\t\t\t - неизв.",
        "\tКомпаратор 1, \t\t - неизв.",
        "\tV+, \t\t\t\t - неизв.",
        "\tT,  мин.\t\t\t - неизв.",
        "\tU1\t\t 12",
        "\tQ2\t\t 12.500000",
    };
    // A whole line must match, but its place is not checked. The bare "неизв." line could come
    // from either the outputs or the indication, so the count below is needed to show that both
    // have collapsed.
    for (const std::string& line : expectedParts)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // Unknown outputs and indication each take one line: the report is
    // shorter by the five lines their known forms add.
    EXPECT_EQ(lines.size(), Lines(Report(Full())).size() - 5);
}

// One setting of the totals exponent with the V+ line and the first comparator line expected for
// it.
struct UnitCase {
    bool known;
    int16_t exponent;
    const char* volumeLine;
    const char* comparatorLine;
};

// GoogleTest finds this through the type's namespace and uses it to show the parameter in its
// messages, in place of raw bytes.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << (c.known ? std::to_string(c.exponent) : std::string("unknown"));
}

class ReportUnits : public ::testing::TestWithParam<UnitCase> {};

// The volume unit depends on the exponent's value, but the comparator unit depends only on whether
// the exponent is known.
TEST_P(ReportUnits, MultiplierChoosesTheWords) {
    const UnitCase c = GetParam();
    ReportSource s = Full();
    s.snapshot.values.totalsExponent = c.exponent;
    s.snapshot.known[kTotalsExponent] = c.known;
    const std::vector<std::string> lines = Lines(Report(s));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.volumeLine), lines.end()) << c.volumeLine;
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.comparatorLine), lines.end())
        << c.comparatorLine;
}

// Exponents 1 and 3 give "м3", while 0, -2 and 7 fall outside that range and give "л". The first
// case leaves 2 in the store with its flag off, so the unit must vanish although the value alone
// would give "м3". The numbers stay the same in all the cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportUnits,
    ::testing::Values(
        UnitCase{false, 2, "\tV+, \t\t\t\t - 123.450000", "\tКомпаратор 1, \t\t - 9.000000"},
        UnitCase{true, 1, "\tV+, м3\t\t\t\t - 123.450000", "\tКомпаратор 1, м3/ч\t\t - 9.000000"},
        UnitCase{true, 3, "\tV+, м3\t\t\t\t - 123.450000", "\tКомпаратор 1, м3/ч\t\t - 9.000000"},
        UnitCase{true, 0, "\tV+, л\t\t\t\t - 123.450000", "\tКомпаратор 1, м3/ч\t\t - 9.000000"},
        UnitCase{true, -2, "\tV+, л\t\t\t\t - 123.450000", "\tКомпаратор 1, м3/ч\t\t - 9.000000"},
        UnitCase{true, 7, "\tV+, л\t\t\t\t - 123.450000", "\tКомпаратор 1, м3/ч\t\t - 9.000000"}));

// Modes in the gaps between the named ones, such as 3, 5 and 12, give "<ERROR>", and so does the
// largest byte, 255.
TEST(ReportText, OutputModeNames) {
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "Измерение прямого потока"},
        {1, "Измерение обратного потока"},
        {2, "Реверсное измерение"},
        {3, "<ERROR>"},
        {4, "Управление дозатором"},
        {5, "<ERROR>"},
        {8, "Компаратор превышения порога"},
        {9, "Компаратор занижения порога"},
        {10, "Компаратор порога по модулю"},
        {11, "Компаратор зоны нечувст."},
        {12, "<ERROR>"},
        {16, "Индикатор ошибки измерений"},
        {255, "<ERROR>"},
    };
    for (const auto& [mode, name] : cases)
        EXPECT_EQ(report::OutputModeName(uint8_t(mode)), name) << mode;

    // The same names seen through the report: an output with an unnamed mode still gets its line,
    // and the report is still built.
    ReportSource s = Full();
    s.snapshot.values.outputModes = 0x0300;  // F1 0, F2 3
    const std::vector<std::string> lines = Lines(Report(s));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tF1\t\t\t\t - Измерение прямого потока"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tF2\t\t\t\t - <ERROR>"), lines.end());
}

TEST(ReportText, AppendsToTheGivenText) {
    std::string text = "before";
    ASSERT_TRUE(BuildConfigReport(text, Empty()));
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The CR LF after "before" is the report's own empty first line.
    EXPECT_EQ(text.rfind("before\r\nПАРАМЕТРЫ", 0), 0u);
}

// The fields are day, month, year, hour, minute and second. Single digits get a leading zero, and
// midnight is "00".
TEST(ReportText, DateFieldsHaveTwoDigits) {
    ReportSource s = Empty();
    s.time = {1, 2, 2009, 0, 7, 3};
    const std::vector<std::string> lines = Lines(Report(s));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Итоги на 01-02-2009 00:07:03"), lines.end());
}

TEST(ReportText, MeterTextEndsAtAZeroByte) {
    ReportSource s = Full();
    // The length must be given, because a string built from the literal alone would stop at the
    // zero byte. It is 8 characters of date, the zero and 4 of "junk", 13 in all.
    s.snapshot.values.buildDate = std::string("12.03.10\0junk", 13);
    const std::vector<std::string> lines = Lines(Report(s));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tДата сборки ПО\t\t\t - 12.03.10"),
              lines.end());
}

// ---- number formats

TEST(PrintfText, Patterns) {
    using report::Printf;
    // "%.2d" pads to two digits, "%f" gives six decimals and "%%" a single percent sign.
    EXPECT_EQ(Printf("%s|%d|%.2d|%f|%%", {std::string("x"), int64_t(-7), int64_t(5), 2.0}),
              "x|-7|05|2.000000|%");
    // The precision is a minimum and counts digits without the sign: 2011 is not cut, and -3
    // becomes "-03" after the dash of the pattern.
    EXPECT_EQ(Printf("%.2d-%.2d", {int64_t(2011), int64_t(-3)}), "2011--03");
    // A pattern with no argument left prints nothing, and the text around it stays.
    EXPECT_EQ(Printf("a%dz", {}), "az");
}

}  // namespace
