// The channel settings dialog over the engine's record and the settings file.
#include "comm/ChannelDlg.h"
#include "framework/EditControls.h"
#include "framework/ListControls.h"
#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"
#include "tests/comm/ProfileEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace res::channel;
using commtest::ProfileEngine;
using fw::test::CModalScript;

// The section that the engine loads its channel record from and that OK writes; in the file the
// name has a single backslash.
constexpr const char* kSection = "Settings\\CommPort";

// Counts from 0; a list without a selection gives CB_ERR.
int Selection(fw::CDialog& d, int id) { return d.GetComboBox(id)->GetCurSel(); }
std::string Text(fw::CDialog& d, int id) { return d.GetDlgItemText(id); }

// Runs "Канал связи..." with one step acting on the open dialog.
bool RunDialog(ProfileEngine& engine, std::function<void(fw::CDialog&)> step) {
    // The script has to be in place before the dialog opens, because the call that opens it
    // returns only after the dialog is closed. The step must therefore close the dialog itself, by
    // a button, a key or the close box.
    CModalScript script;
    script.On(res::IDD_CHANNEL, std::move(step));
    // True after OK and false when the dialog was left in another way.
    const bool ok = comm::EditChannelSettings(engine, nullptr);
    EXPECT_EQ(script.Opened(res::IDD_CHANNEL), 1);
    // Catches any further dialog the step did not foresee, such as a message box.
    EXPECT_EQ(script.Unexpected(), 0);
    return ok;
}

// The lines of the settings file (CR LF split).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        // A last line without CR LF is kept, while text that ends with CR LF gives no empty line
        // after it: a, CR LF, b gives the two lines a and b. A blank line in the middle comes out
        // as an empty string, and a lone LF stays inside its line.
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

TEST(ChannelDlg, FirstStartShowsTheDefaults) {
    ProfileEngine engine;
    engine.LoadChannelSettings();
    const bool ok = RunDialog(engine, [](fw::CDialog& d) {
        EXPECT_EQ(d.GetWindowTextQ(), QString("Настройки канала связи"));
        // Port n stands at index n - 1, so index 31 is COM32 and index 0 is COM1.
        EXPECT_EQ(d.GetComboBox(IDC_PORT)->GetCount(), 32);
        EXPECT_EQ(d.GetComboBox(IDC_PORT)->GetLBText(31), "COM32");
        EXPECT_EQ(Selection(d, IDC_PORT), 0);
        EXPECT_EQ(d.GetComboBox(IDC_PORT)->GetLBText(Selection(d, IDC_PORT)), "COM1");
        EXPECT_EQ(d.GetComboBox(IDC_SPEED)->GetCount(), 8);
        EXPECT_EQ(d.GetComboBox(IDC_SPEED)->GetLBText(Selection(d, IDC_SPEED)), "1200");
        EXPECT_EQ(Text(d, IDC_INIT_STRING), "AT&FL1E0V1&D2X4S7=120S10=90");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PULSE), fw::BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TONE), fw::BST_UNCHECKED);
        EXPECT_EQ(Text(d, IDC_ATTEMPTS), "5");
        EXPECT_EQ(Text(d, IDC_PAUSE), "3");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_USE_CALC_TIMEOUT), fw::BST_CHECKED);
        EXPECT_EQ(Text(d, IDC_HW_TIMEOUT), "250");
        // The manual timeout is disabled as long as the box for the calculated one is ticked,
        // though its number is still shown.
        EXPECT_FALSE(d.IsDlgItemEnabled(IDC_HW_TIMEOUT));
        EXPECT_EQ(Text(d, IDC_MODEM_TIMEOUT), "120");
        EXPECT_EQ(Text(d, IDC_POLL_PERIOD), "0");
        fw::test::Click(d, fw::IDCANCEL);
    });
    EXPECT_FALSE(ok);
    // Neither loading the defaults nor cancelling writes anything to the settings file.
    EXPECT_EQ(engine.FileText(), "");
}

// OK after editing every control: the record changes as a whole and the ten
// keys are written in their order.
TEST(ChannelDlg, OkWritesAllTenKeysInOrder) {
    ProfileEngine engine;
    engine.LoadChannelSettings();
    const bool ok = RunDialog(engine, [](fw::CDialog& d) {
        // Index 2 is COM3 and index 7 is the last speed, 115200; the record must hold these
        // values, not the indexes.
        fw::test::SelectComboItem(d, IDC_PORT, 2);
        fw::test::SelectComboItem(d, IDC_SPEED, 7);
        fw::test::Click(d, IDC_TONE);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TONE), fw::BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PULSE), fw::BST_UNCHECKED);
        fw::test::PasteText(d, IDC_INIT_STRING, "ATZ");
        fw::test::PasteText(d, IDC_MODEM_TIMEOUT, "60");
        fw::test::PasteText(d, IDC_ATTEMPTS, "2");
        fw::test::PasteText(d, IDC_PAUSE, "");
        // Unticking the box enables the timeout field, which starts out disabled, before text goes
        // into it.
        fw::test::Click(d, IDC_USE_CALC_TIMEOUT);
        EXPECT_TRUE(d.IsDlgItemEnabled(IDC_HW_TIMEOUT));
        fw::test::PasteText(d, IDC_HW_TIMEOUT, "400");
        fw::test::PasteText(d, IDC_POLL_PERIOD, "1000");
        fw::test::Click(d, fw::IDOK);
    });
    EXPECT_TRUE(ok);
    const ChannelSettings s = engine.GetChannelSettings();
    EXPECT_EQ(s.CommNum, 3);
    EXPECT_EQ(s.BaudRate, 115200);
    EXPECT_EQ(s.DialMode, 1);
    EXPECT_EQ(s.InitString, "ATZ");
    EXPECT_EQ(s.ModemConnectTimeout, 60);
    EXPECT_EQ(s.NumOfTry, 2);
    EXPECT_EQ(s.ErrTimeout, 0);  // an empty field is stored as 0
    EXPECT_EQ(s.UseCalcHwTout, 0);
    EXPECT_EQ(s.HardwareTout, 400);
    EXPECT_EQ(s.PollPeriodMs, 1000);
    const std::vector<std::string> expected = {
        "[Settings\\CommPort]", "CommNum=3",         "BaudRate=115200",
        "InitString=ATZ",       "DialMode=1",        "ModemConnectTimeout=60",
        "NumOfTry=2",           "ErrTimeout=0",      "UseCalcHwTout=0",
        "HardwareTout=400",     "PollPeriodMs=1000",
    };
    // Comparing the whole file also shows that no other key and no blank line is written.
    EXPECT_EQ(Lines(engine.FileText()), expected);
}

TEST(ChannelDlg, TonePulseAndDefaultInitString) {
    ProfileEngine engine;
    // Written after the engine is made and before it loads, so the values reach its record by way
    // of the file.
    fw::WriteProfileInt(kSection, "DialMode", 7);
    fw::WriteProfileString(kSection, "InitString", "ATQ0");
    engine.LoadChannelSettings();
    const bool ok = RunDialog(engine, [](fw::CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TONE), fw::BST_CHECKED);  // any non-zero is tone
        EXPECT_EQ(Text(d, IDC_INIT_STRING), "ATQ0");
        fw::test::Click(d, IDC_PULSE);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TONE), fw::BST_UNCHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PULSE), fw::BST_CHECKED);
        fw::test::Click(d, IDC_DEFAULT_INIT_STRING);
        EXPECT_EQ(Text(d, IDC_INIT_STRING), "AT&FL1E0V1&D2X4S7=120S10=90");
        fw::test::Click(d, fw::IDOK);
    });
    EXPECT_TRUE(ok);
    // The stored 7 showed as tone; choosing pulse replaces it with 0.
    EXPECT_EQ(engine.GetChannelSettings().DialMode, 0);
    EXPECT_EQ(fw::GetProfileString(kSection, "InitString", ""), "AT&FL1E0V1&D2X4S7=120S10=90");
}

// The port and speed lists: what a stored value shows and what OK saves. A
// speed the list does not offer is shown as 19200 and kept; a port number
// outside 1 to 32 leaves the list without a selection and is kept; picking
// an entry sets the entry's value.
struct ListCase {
    int listId;
    const char* key;
    // A pointer to member lets one test body check either the speed or the port in the record.
    int32_t ChannelSettings::*field;
    int32_t missing;  // the key's default when read back
    int32_t stored;
    int shownIndex;  // CB_ERR: none
    // With -1 OK must return the stored value and not the one shown: a stored 14400 shows as 19200
    // at index 4 but stays 14400.
    int pickIndex;   // -1: the list is not touched
    int32_t saved;
};

// Fills in the columns shared by all speed rows, so a row states only the stored value, the index
// shown, the index picked and the value saved.
ListCase Speed(int32_t stored, int shown, int pick, int32_t saved) {
    return {IDC_SPEED, "BaudRate", &ChannelSettings::BaudRate, 0, stored, shown, pick, saved};
}

ListCase Port(int32_t stored, int shown, int pick, int32_t saved) {
    // The default -100 is a value no port row saves, so a key missing from the file cannot pass
    // for a saved one.
    return {IDC_PORT, "CommNum", &ChannelSettings::CommNum, -100, stored, shown, pick, saved};
}

// Test names may hold only letters, digits and underscores, so a minus is spelled out and the pick
// is raised by one, which turns -1 into 0. A stored port of -4 left alone becomes
// CommNumStoredMinus4Pick0. The pick is part of the name because 14400 and 33 occur twice and
// names must differ.
std::string CaseName(const ListCase& c) {
    return c.key +
           (c.stored < 0 ? "StoredMinus" + std::to_string(-c.stored)
                         : "Stored" + std::to_string(c.stored)) +
           "Pick" + std::to_string(c.pickIndex + 1);
}

// GoogleTest finds this function by the argument's type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) { *os << CaseName(c); }

class ChannelList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ChannelList, ShownAndSaved) {
    const ListCase c = GetParam();
    ProfileEngine engine;
    // Only this key is planted, and before the load, which carries it into the record.
    fw::WriteProfileInt(kSection, c.key, c.stored);
    engine.LoadChannelSettings();
    RunDialog(engine, [&](fw::CDialog& d) {
        EXPECT_EQ(Selection(d, c.listId), c.shownIndex);
        if (c.pickIndex >= 0) fw::test::SelectComboItem(d, c.listId, c.pickIndex);
        fw::test::Click(d, fw::IDOK);
    });
    // The record in memory and the key in the file are checked separately, since OK has to bring
    // both up to date.
    EXPECT_EQ(engine.GetChannelSettings().*c.field, c.saved);
    EXPECT_EQ(fw::GetProfileInt(kSection, c.key, c.missing), c.saved);
}

// Rows that pick an entry start from a value outside the list or from another entry: the stored
// port 33 has no selection, and picking index 4 saves 5; the stored port 7 shows index 6, and
// picking index 0 saves 1.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelList,
                         ::testing::Values(Speed(14400, 4, -1, 14400), Speed(0, 4, -1, 0),
                                           Speed(19200, 4, -1, 19200), Speed(1200, 0, -1, 1200),
                                           Speed(2400, 1, -1, 2400), Speed(4800, 2, -1, 4800),
                                           Speed(9600, 3, -1, 9600), Speed(38400, 5, -1, 38400),
                                           Speed(57600, 6, -1, 57600), Speed(115200, 7, -1, 115200),
                                           Speed(14400, 4, 3, 9600), Port(0, fw::CB_ERR, -1, 0),
                                           Port(33, fw::CB_ERR, -1, 33),
                                           Port(-4, fw::CB_ERR, -1, -4), Port(33, fw::CB_ERR, 4, 5),
                                           Port(1, 0, -1, 1), Port(32, 31, -1, 32),
                                           Port(7, 6, 0, 1)),
                         [](const auto& info) { return CaseName(info.param); });

// The value of the record that a number field of the window edits.
int32_t StoredNumber(const ChannelSettings& s, int field) {
    switch (field) {
        case IDC_MODEM_TIMEOUT:
            return s.ModemConnectTimeout;
        case IDC_ATTEMPTS:
            return s.NumOfTry;
        case IDC_PAUSE:
            return s.ErrTimeout;
        case IDC_POLL_PERIOD:
            return s.PollPeriodMs;
        // Stands for the hardware timeout, the only field without its own case. A new number field
        // needs a case here, or it would be compared with HardwareTout.
        default:
            return s.HardwareTout;
    }
}

// The digit filter, in each of the five numeric fields.
enum class Input { Type, Paste, InsertAt1 };
// One row: the text the field starts with, the way the input arrives, and what must be left
// afterwards.
struct FilterCase {
    const char* start;  // pasted first
    Input how;
    const char* input;
    const char* shown;
};

// After each change the field keeps the leading digits of its whole text, not merely all digits.
// Inserting a after the 1 of 123 gives 1a23, which is cut to 1. Typed key by key, 4x is cut back
// to 4 before the 5 arrives, so 45 remains. Leading zeros stay in the field.
const FilterCase kFilterCases[] = {
    {"12", Input::Type, "a", "12"},       // a letter after the digits disappears
    {"", Input::Type, "4x5", "45"},       // typed key by key: the x goes, the 5 stays
    {"123", Input::InsertAt1, "a", "1"},  // a letter between 1 and 2 leaves only 1
    {"", Input::Paste, "-5", ""},         // a minus sign empties the field
    {"", Input::Paste, "7 8", "7"},       // a space ends the number
    {"", Input::Paste, "3.5", "3"},       // so does a point
    {"", Input::Paste, "0042", "0042"},  {"9", Input::Paste, "", ""},
};

class ChannelDigitFilter : public ::testing::TestWithParam<int> {};

// Every case in one run of the dialog; the last text typed is then saved.
TEST_P(ChannelDigitFilter, EveryCaseInTheField) {
    const int field = GetParam();
    ProfileEngine engine;
    engine.LoadChannelSettings();
    RunDialog(engine, [&](fw::CDialog& d) {
        // This field is disabled while the timeout is calculated, so the box is unticked first.
        if (field == IDC_HW_TIMEOUT) fw::test::Click(d, IDC_USE_CALC_TIMEOUT);
        for (const FilterCase& c : kFilterCases) {
            SCOPED_TRACE(std::string("start '") + c.start + "' input '" + c.input + "'");
            // Pasting replaces the whole text, so a row does not depend on what the one before
            // left.
            fw::test::PasteText(d, field, c.start);
            switch (c.how) {
                case Input::Type:
                    fw::test::TypeText(d, field, c.input);
                    break;
                case Input::Paste:
                    fw::test::PasteText(d, field, c.input);
                    break;
                case Input::InsertAt1: {
                    fw::CEdit* edit = d.GetEdit(field);
                    // Equal ends make an empty selection behind the first character, so ReplaceSel
                    // inserts there and removes nothing.
                    edit->SetSel(1, 1);
                    edit->ReplaceSel(QString(c.input));
                    break;
                }
            }
            EXPECT_EQ(Text(d, field), c.shown);
        }
        // The value saved at the end has to be valid in all five fields: 42 lies within even the
        // narrowest range, that of the attempts. The minus typed after it is dropped, and 0042 is
        // read as decimal 42, not as octal.
        fw::test::PasteText(d, field, "0042");
        fw::test::TypeText(d, field, "-");
        fw::test::Click(d, fw::IDOK);
    });
    EXPECT_EQ(StoredNumber(engine.GetChannelSettings(), field), 42);
}

INSTANTIATE_TEST_SUITE_P(Fields, ChannelDigitFilter,
                         ::testing::Values(IDC_MODEM_TIMEOUT, IDC_ATTEMPTS, IDC_PAUSE,
                                           IDC_HW_TIMEOUT, IDC_POLL_PERIOD),
                         [](const auto& info) { return "Field" + std::to_string(info.param); });

// Each number field keeps its setting's range: a digit past the maximum is
// refused as it is typed or pasted, and OK lifts a value under the minimum.
struct RangeCase {
    // The control's number, which also selects the member of the record to compare with.
    int field;
    const char* typed;  // key by key
    const char* shown;
    int32_t stored;
};

// A digit is refused when the number with it would pass the maximum, and the text before it stays.
// Typing 100 into the attempts goes 1, 10, and the last 0 is refused because 100 is over 99. The
// minimum waits for OK, since a field may be below it while being typed: 0 attempts is shown as 0
// and stored as 1. The poll period may be 0, so its 0 is stored unchanged.
const RangeCase kRangeCases[] = {
    {IDC_ATTEMPTS, "99", "99", 99},
    {IDC_ATTEMPTS, "100", "10", 10},
    {IDC_ATTEMPTS, "0", "0", 1},  // 0 attempts would send nothing
    {IDC_PAUSE, "3600", "3600", 3600},
    {IDC_PAUSE, "36001", "3600", 3600},
    {IDC_PAUSE, "4000", "400", 400},
    {IDC_HW_TIMEOUT, "60000", "60000", 60000},
    {IDC_HW_TIMEOUT, "60001", "6000", 6000},
    {IDC_MODEM_TIMEOUT, "99999999999", "999", 999},  // no 32-bit wrap
    {IDC_MODEM_TIMEOUT, "3601", "360", 360},
    {IDC_MODEM_TIMEOUT, "0", "0", 1},
    {IDC_POLL_PERIOD, "3600000", "3600000", 3600000},
    {IDC_POLL_PERIOD, "3600001", "360000", 360000},
    {IDC_POLL_PERIOD, "0", "0", 0},
};

class ChannelRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ChannelRange, FieldStaysInItsSettingsRange) {
    const RangeCase c = GetParam();
    ProfileEngine engine;
    engine.LoadChannelSettings();
    RunDialog(engine, [&](fw::CDialog& d) {
        if (c.field == IDC_HW_TIMEOUT) fw::test::Click(d, IDC_USE_CALC_TIMEOUT);
        // The field opens with the loaded value; emptied, it takes the typed digits as the whole
        // number.
        fw::test::PasteText(d, c.field, "");
        fw::test::TypeText(d, c.field, c.typed);
        EXPECT_EQ(Text(d, c.field), c.shown);
        fw::test::Click(d, fw::IDOK);
    });
    EXPECT_EQ(StoredNumber(engine.GetChannelSettings(), c.field), c.stored);
}

// A stored value beyond today's input range (a file from elsewhere, an
// older version) is shown and kept as it is: OK on an untouched window
// changes nothing; the range applies to what is typed.
TEST(ChannelRange, StoredValuesOutsideTheRangeAreShownAndKeptAsTheyAre) {
    struct Case {
        int field;
        int32_t stored;
    };
    // Each number is too large to be typed into its field, so it can get there only from the
    // stored record.
    const Case cases[] = {
        {IDC_ATTEMPTS, 150},       {IDC_PAUSE, 5000},          {IDC_HW_TIMEOUT, 99999},
        {IDC_MODEM_TIMEOUT, 9999}, {IDC_POLL_PERIOD, 9999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new engine for each row keeps one row's changed record away from the next.
        ProfileEngine engine;
        engine.LoadChannelSettings();
        ChannelSettings stored = engine.GetChannelSettings();
        // Keeps the hardware timeout field enabled when the dialog opens, so all rows, including
        // the one for that field, can type into it.
        stored.UseCalcHwTout = 0;
        switch (c.field) {
            case IDC_ATTEMPTS:
                stored.NumOfTry = c.stored;
                break;
            case IDC_PAUSE:
                stored.ErrTimeout = c.stored;
                break;
            case IDC_HW_TIMEOUT:
                stored.HardwareTout = c.stored;
                break;
            case IDC_MODEM_TIMEOUT:
                stored.ModemConnectTimeout = c.stored;
                break;
            default:
                stored.PollPeriodMs = c.stored;
                break;
        }
        // Sets the record directly, past the range check on the input fields.
        engine.SetChannelSettings(stored);
        RunDialog(engine, [&](fw::CDialog& d) {
            // The check on typed digits must not act when the dialog fills the field, or the
            // stored value would be shortened on opening.
            EXPECT_EQ(Text(d, c.field), std::to_string(c.stored));
            fw::test::Click(d, fw::IDOK);
        });
        EXPECT_EQ(StoredNumber(engine.GetChannelSettings(), c.field), c.stored);
        // Typed anew, the range holds.
        RunDialog(engine, [&](fw::CDialog& d) {
            fw::test::PasteText(d, c.field, "");
            fw::test::TypeText(d, c.field, std::to_string(c.stored).c_str());
            fw::test::Click(d, fw::IDOK);
        });
        // The digit that goes past the maximum is refused, so 150 ends as 15 and 5000 as 500: less
        // than before in every row.
        EXPECT_LT(StoredNumber(engine.GetChannelSettings(), c.field), c.stored);
    }
}

TEST(ChannelRange, PastedTooLongNumberKeepsWhatFits) {
    ProfileEngine engine;
    engine.LoadChannelSettings();
    RunDialog(engine, [&](fw::CDialog& d) {
        // A long paste is not refused as a whole: 999 still fits and 9999 does not, so the first
        // three digits stay.
        fw::test::PasteText(d, IDC_MODEM_TIMEOUT, "99999999999");
        EXPECT_EQ(Text(d, IDC_MODEM_TIMEOUT), "999");
        fw::test::Click(d, fw::IDCANCEL);
    });
}

INSTANTIATE_TEST_SUITE_P(Table, ChannelRange, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) {
                             // The typed text of the rows is digits only, so it can stand in a
                             // test name; together with the field it tells the rows apart.
                             return "Field" + std::to_string(info.param.field) + "Typed" +
                                    std::string(info.param.typed);
                         });

// Cancel, Escape and the close box take nothing, although the dialog's own
// copy changed.
enum class Leave { CancelButton, Escape, CloseBox };

class ChannelLeave : public ::testing::TestWithParam<Leave> {};

TEST_P(ChannelLeave, ChangesNothing) {
    ProfileEngine engine;
    // Neither value is the default, so a cancel that reset the record would be noticed as well as
    // one that took the edits.
    fw::WriteProfileInt(kSection, "CommNum", 2);
    fw::WriteProfileString(kSection, "InitString", "ATX1");
    // Taken before the load, so the comparison at the end covers both loading and leaving the
    // dialog.
    const std::string fileBefore = engine.FileText();
    engine.LoadChannelSettings();
    const ChannelSettings before = engine.GetChannelSettings();
    const bool ok = RunDialog(engine, [](fw::CDialog& d) {
        // Each step changes something from the loaded state; an edit that repeated a loaded value
        // could be saved unnoticed.
        fw::test::SelectComboItem(d, IDC_PORT, 9);
        fw::test::SelectComboItem(d, IDC_SPEED, 3);
        fw::test::Click(d, IDC_TONE);
        fw::test::Click(d, IDC_DEFAULT_INIT_STRING);
        fw::test::Click(d, IDC_USE_CALC_TIMEOUT);
        fw::test::PasteText(d, IDC_ATTEMPTS, "9");
        switch (GetParam()) {
            case Leave::CancelButton:
                fw::test::Click(d, fw::IDCANCEL);
                break;
            case Leave::Escape:
                // The key is pressed in an edit field, so it has to get from there to the dialog.
                fw::test::PressEscape(d, IDC_ATTEMPTS);
                break;
            case Leave::CloseBox:
                fw::test::CloseBox(d);
                break;
        }
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(engine.GetChannelSettings(), before);
    EXPECT_EQ(engine.FileText(), fileBefore);
}

INSTANTIATE_TEST_SUITE_P(Ways, ChannelLeave,
                         ::testing::Values(Leave::CancelButton, Leave::Escape, Leave::CloseBox),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Leave::CancelButton:
                                     return std::string("CancelButton");
                                 case Leave::Escape:
                                     return std::string("Escape");
                                 case Leave::CloseBox:
                                     return std::string("CloseBox");
                             }
                             // The switch returns for all three values; this line gives the lambda
                             // a result on the path after it.
                             return std::string();
                         });

// The init string keeps only what the settings file and the modem can carry.
TEST(ChannelDlg, InitStringRefusesCharactersOutsideTheCodePage) {
    ProfileEngine engine;
    engine.LoadChannelSettings();
    const bool ok = RunDialog(engine, [](fw::CDialog& d) {
        // Ж has a code in Windows-1251 and U+4E2D has none. The text is cut at the first character
        // that cannot be encoded, so the E0 behind it goes too.
        fw::test::PasteText(d, IDC_INIT_STRING, QString::fromUtf8("ATЖ\u4E2DE0"));
        EXPECT_EQ(Text(d, IDC_INIT_STRING), "ATЖ");
        fw::test::Click(d, fw::IDOK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(engine.GetChannelSettings().InitString, "ATЖ");
    EXPECT_EQ(fw::GetProfileString(kSection, "InitString", ""), "ATЖ");
}

// Enter in a field presses the default button: the same as OK.
TEST(ChannelDlg, EnterInAFieldIsOk) {
    ProfileEngine engine;
    engine.LoadChannelSettings();
    const bool ok = RunDialog(engine, [](fw::CDialog& d) {
        fw::test::PasteText(d, IDC_ATTEMPTS, "8");
        // Enter closes the dialog, so no click on OK follows.
        fw::test::PressEnter(d, IDC_ATTEMPTS);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(engine.GetChannelSettings().NumOfTry, 8);
    EXPECT_EQ(fw::GetProfileInt(kSection, "NumOfTry", 0), 8);
}

// A reader on another thread, as the worker opening a line, sees the old or
// the new record while OK replaces it, never a mix of both.
TEST(ChannelDlg, ReaderNeverSeesAHalfChangedRecord) {
    ProfileEngine engine;
    engine.LoadChannelSettings();
    const ChannelSettings before = engine.GetChannelSettings();
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::atomic<int> reads{0};
    // Must equal exactly what the step below enters, with index 3 for COM4, because the reader
    // counts any record other than before and after as mixed.
    ChannelSettings after = before;
    after.CommNum = 4;
    // A long string cannot be replaced in a single memory write, so an unprotected copy would have
    // a chance to show a mix of old and new.
    after.InitString = std::string(200, 'A');
    after.NumOfTry = 9;
    // The reader runs from before the dialog opens until after it closes, so its copies can fall
    // before, during and after the change made by OK.
    std::thread reader([&] {
        while (!stop) {
            const ChannelSettings s = engine.GetChannelSettings();
            if (!(s == before) && !(s == after)) ++mixed;
            ++reads;
        }
    });
    RunDialog(engine, [&](fw::CDialog& d) {
        fw::test::SelectComboItem(d, IDC_PORT, 3);
        fw::test::PasteText(d, IDC_INIT_STRING, QString(200, 'A'));
        fw::test::PasteText(d, IDC_ATTEMPTS, "9");
        fw::test::Click(d, fw::IDOK);
    });
    // Makes sure that the reader really ran; without reads, a count of 0 mixed records would prove
    // nothing.
    fw::test::WaitUntil([&] { return reads > 1000; });
    // The reader loops until this is set, so it has to come before the join.
    stop = true;
    reader.join();
    EXPECT_EQ(mixed, 0);
    // Also confirms that the record built by hand is the one OK stores, which the reader's
    // comparison relies on.
    EXPECT_EQ(engine.GetChannelSettings(), after);
}

TEST(ChannelSpeedList, MappingBothWays) {
    const int32_t speeds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(comm::RateOfSpeedIndex(i), speeds[i]);
        EXPECT_EQ(comm::SpeedIndexOfRate(speeds[i]), i);
    }
    // Indexes outside the list, including the -1 of an empty selection, give 0.
    EXPECT_EQ(comm::RateOfSpeedIndex(-1), 0);
    EXPECT_EQ(comm::RateOfSpeedIndex(8), 0);
    // A rate the list lacks falls to index 4, so the way back gives 19200 and not 300. This is why
    // the dialog must keep the stored rate unless an entry is picked.
    EXPECT_EQ(comm::SpeedIndexOfRate(300), 4);
}

}  // namespace
