// The .tks file: what a saved set looks like, that it reads back, and the
// line-numbered refusals of bad files.
#include "sets/SetFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Carries a hand-made meter reading through SetOfValues, SetFileText and ParseSetFile, and checks
// the text in the middle and the values at the end. MeterValues returns a fresh reading each time,
// so a test can change the firmware or the filter without touching the others. The refusals run
// from a table of small texts, each with its expected line and a piece of the message. Only the
// last test uses real files, through ReadSetFile.
params::DeviceValues MeterValues() {
    params::DeviceValues v;
    v.deadZone = 0.01f;  // 0.036 m³/h
    v.indicationTime = 5;
    v.indicationFilter = 16;
    // Flows are held in l/s and saved in m³/h: 15 × 3.6 = 54 here, and 1 × 3.6 = 3.6 for the other
    // comparator.
    v.comparator2 = 15.0f;
    v.comparator1 = 1.0f;
    v.indication = 0x13;
    v.outputModes = 0x0810;
    v.firmware = 21;
    v.netAddress = 9;  // never in a set
    return v;
}

TEST(SetFile, SavedTextAndItsRoundTrip) {
    const sets::SettingsSet set =
        sets::SetOfValues(MeterValues(), "Котельная #2", "КРОНТ-1", "2026-12-19 01:02:03");
    const std::string text = sets::SetFileText(set);
    // The text is compared in two pieces, up to "program" and from "node" on, so the content of
    // the program line between them is left open.
    EXPECT_EQ(text.substr(0, text.find("program")), "# TALVIK: набор настроек\nformat = 1\n");
    const std::string rest = text.substr(text.find("node"));
    // The parameter lines follow the set's own order, with 39 and 48 after 44, not numeric order.
    // The comparison is exact, so the column where the comments start is checked too.
    EXPECT_EQ(rest,
              "node = Котельная #2\n"
              "device = КРОНТ-1\n"
              "firmware = 21\n"
              "time = 2026-12-19 01:02:03\n"
              "4 = 0.036        # Зона нечувствительности, м³/ч\n"
              "40 = 5           # Время индикации параметра, с\n"
              "41 = 16          # Постоянная фильтра индикации\n"
              "43 = 54          # Уровень компаратора 2, м³/ч\n"
              "44 = 3.6         # Уровень компаратора 1, м³/ч\n"
              "39 = 0x0013      # Состав индикации\n"
              "48 = 0x0810      # Режимы использования выходов\n");
    const sets::SetParseResult parsed = sets::ParseSetFile(text);
    ASSERT_TRUE(parsed.ok) << parsed.Text();
    // The node name contains a #, which starts a comment on a parameter line; cutting it there
    // would leave just "Котельная".
    EXPECT_EQ(parsed.set.node, "Котельная #2");  // a header value is taken whole
    EXPECT_EQ(parsed.set.device, "КРОНТ-1");
    EXPECT_EQ(parsed.set.firmware, 21);
    EXPECT_EQ(parsed.set.values, set.values);
    // The reading had network address 9, so a missing key 7 shows it was dropped on purpose and
    // not for want of a value.
    EXPECT_EQ(parsed.set.values.count(7), 0u);
}

TEST(SetFile, ASetFromAFirmware15MeterHoldsTheDeadZoneAlone) {
    params::DeviceValues v = MeterValues();
    v.firmware = 15;
    const sets::SettingsSet set = sets::SetOfValues(v, "У", "П", "t");
    // The reading still carries values for the other parameters; the firmware number alone keeps
    // them out of the set.
    ASSERT_EQ(set.values.size(), 1u);
    EXPECT_EQ(set.values.count(4), 1u);
    const std::string text = sets::SetFileText(set);
    EXPECT_EQ(text.substr(text.find("firmware")),
              "firmware = 15\n"
              "time = t\n"
              "4 = 0.036        # Зона нечувствительности, м³/ч\n");
    const sets::SetParseResult parsed = sets::ParseSetFile(text);
    ASSERT_TRUE(parsed.ok) << parsed.Text();
    EXPECT_EQ(parsed.set.values, set.values);
}

TEST(SetFile, TheFilterConstantIsSavedAsTheWindowShowsIt) {
    params::DeviceValues v = MeterValues();
    // The parser refuses a minus sign for 41, so a set saved with -16 could not be loaded again.
    // Saving the magnitude, 16, keeps the file readable.
    v.indicationFilter = -16;
    const sets::SettingsSet set = sets::SetOfValues(v, "У", "П", "t");
    EXPECT_EQ(set.values.at(41), 16u);
    EXPECT_TRUE(sets::ParseSetFile(sets::SetFileText(set)).ok);
}

TEST(SetFile, PartialSetsWindowsLineEndsAndBomAreRead) {
    // One text combines a byte order mark, \r\n line ends, an empty line, an indented key and a
    // trailing comment. None of them may end up in a key or a value.
    const sets::SetParseResult parsed =
        sets::ParseSetFile("\xEF\xBB\xBF# a comment\r\n\r\nformat = 1\r\n  43 = 7.2 # two l/s\r\n");
    ASSERT_TRUE(parsed.ok) << parsed.Text();
    ASSERT_EQ(parsed.set.values.size(), 1u);
    // The stored value is the float's bits, so it is turned back to text for the check: 7.2 m³/h
    // is 2 l/s and prints as 7.2 again.
    EXPECT_EQ(sets::ValueText(43, parsed.set.values.at(43)), "7.2");
}

// A line of 0 means the fault belongs to no single line, such as a format line or parameters that
// are absent from the whole text.
struct BadFile {
    const char* what;
    std::string text;
    int line;
    const char* fragment;  // of the message
};

TEST(SetFile, BadFilesAreRefusedWithTheirLine) {
    const std::string head = "# TALVIK: набор настроек\nformat = 1\n";  // lines 1 and 2
    const BadFile cases[] = {
        {"unknown version", "# x\nformat = 2\n4 = 1\n", 2, "неизвестная версия формата набора: 2"},
        {"version not a number", "format = one\n", 1, "неизвестная версия"},
        {"no format line first", "4 = 1\nformat = 1\n", 1,
         "первой должна быть строка «format = 1»"},
        {"no format at all", "# only a comment\n", 0, "нет строки «format = 1»"},
        {"network address", head + "7 = 5\n", 3, "параметр 7 не входит в набор настроек"},
        {"password", head + "4 = 1\n176 = 12\n", 4, "параметр 176 не входит"},
        {"time stamp", head + "179 = 0\n", 3, "параметр 179 не входит"},
        {"read-only flow", head + "5 = 1\n", 3, "параметр 5 не входит"},
        {"huge number", head + "99999 = 1\n", 3, "параметр 99999 не входит"},
        {"unknown key", head + "colour = red\n", 3, "неизвестный ключ «colour»"},
        {"no equals sign", head + "4 0.036\n", 3, "ожидается «ключ = значение»"},
        {"twice", head + "40 = 5\n# again\n40 = 6\n", 5, "параметр 40 уже задан в строке 3"},
        {"time too long", head + "40 = 256\n", 3, "время индикации должно быть от 0 до 255"},
        {"filter beyond the field", head + "41 = 70000\n", 3, "от 0 до 32767"},
        {"negative filter", head + "41 = -5\n", 3, "от 0 до 32767"},
        {"negative flow", head + "43 = -3.6\n", 3, "без знака"},
        {"flow with a comma", head + "4 = 0,036\n", 3, "не число в м³/ч"},
        {"flow empty", head + "4 =\n", 3, "не число"},
        {"composition bit 5", head + "39 = 0x0021\n", 3, "только биты 0-4"},
        {"composition empty", head + "39 = 0\n", 3, "не выбран ни один элемент"},
        {"no such output mode", head + "48 = 0x0503\n", 3, "нет режима выхода с кодом 3"},
        {"firmware not a number", head + "firmware = new\n", 3, "версия ПО должна быть числом"},
        {"not UTF-8", head + "node = \xCA\xEE\xF2\n", 3, "не в кодировке UTF-8"},
        {"no parameters", head + "node = x\n", 0, "нет ни одного параметра"},
    };
    for (const BadFile& c : cases) {
        // The checks below do not stop the loop, so the trace is what tells which case a failure
        // belongs to.
        SCOPED_TRACE(c.what);
        const sets::SetParseResult parsed = sets::ParseSetFile(c.text);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.line, c.line);
        EXPECT_NE(parsed.message.find(c.fragment), std::string::npos) << parsed.message;
        // Faults without a line are left out here; for the others the full text must begin with
        // the number, for example "строка 3: ".
        if (c.line > 0) {
            EXPECT_EQ(parsed.Text().rfind("строка " + std::to_string(c.line) + ": ", 0), 0u);
        }
    }
}

TEST(SetFile, FilesThatCannotBeReadSayWhy) {
    testsupport::TempFolder folder;
    EXPECT_EQ(sets::ReadSetFile((folder.Path() / "none.tks").string()).message, "файл не найден");
    EXPECT_EQ(sets::ReadSetFile(folder.Path().string()).message, "не обычный файл");
    const std::string path = (folder.Path() / "big.tks").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Its 102400 bytes are all #, so the content would pass as one long
    // comment and the size is what draws the message.
    std::ofstream(path) << std::string(100 * 1024, '#');
    EXPECT_NE(sets::ReadSetFile(path).message.find("слишком велик"), std::string::npos);
}

}  // namespace
