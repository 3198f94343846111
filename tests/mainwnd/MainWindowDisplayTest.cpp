// What the main window shows: the field <-> parameter table, colours, the
// enabled groups, the input filters, the units list and the readout box.
#include "tests/support/window/MainWindowHarness.h"

#include "framework/Control.h"
#include "framework/DialogUnits.h"
#include "framework/EditControls.h"
#include "framework/ListControls.h"
#include "framework/Resources.h"
#include "framework/testing/TestDriver.h"
#include "mainwnd/FieldTable.h"
#include "res/ResourceIds.h"

#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace res::maindlg;
using namespace test_support;

namespace {

// Expected field backgrounds, compared exactly with what Background() returns. A search start
// paints fields kUnknown; its results turn them kKnown, or kError for a refused parameter on old
// firmware.
const QColor kKnown(212, 230, 212);
const QColor kUnknown(220, 220, 230);
const QColor kError(190, 190, 190);

// Each test sets up the scripted meter first, then passes Run a body that works on the open
// window. Search returns after the fields are filled, so the texts can be compared at once.
TEST(MainWindowDisplay, SearchFillsEveryFieldInItsFormat) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    // The meter holds flow in l/s and the field shows m3/h: 10.0 x 3.6 gives the 36.000000
    // expected below.
    h.meter.SetValue(4, FloatBytes(10.0f));  // l/s: 36 m3/h
    h.meter.SetValue(44, FloatBytes(0.1f));  // widened before x 3.6
    // The cast stores -5 as its 16-bit pattern 65531. Neither that number nor a minus sign may
    // reach the window: both display fields are expected to read 5.
    h.meter.SetValue(41, U16Bytes(static_cast<uint16_t>(-5)));
    h.meter.SetValue(49, U16Bytes(static_cast<uint16_t>(-1)));  // totals in 0.1 l: divisor 10
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        const struct {
            int id;
            const char* text;
        } expected[] = {
            {IDC_NET_ADDRESS, "1"},         {IDC_DIAMETER, "50"},
            {IDC_PULSE_WEIGHT, "0.500000"}, {IDC_DEAD_ZONE, "36.000000"},
            {IDC_TOTAL_PLUS, "25.000000"},  {IDC_TOTAL_MINUS, "-4.000000"},
            {IDC_TOTAL, "21.000000"},       {IDC_COMPARATOR2, "7.200000"},
            {IDC_COMPARATOR1, "0.360000"},  {IDC_RUNNING_TIME, "123456"},
            {IDC_UPPER_LIMIT, "72.000000"}, {IDC_LOWER_LIMIT, "0.000000"},
            {IDC_DISPLAY_TIME, "5"},        {IDC_DISPLAY_FILTER, "5"},
        };
        for (const auto& e : expected) EXPECT_EQ(Text(dlg, e.id), e.text) << "field " << e.id;
        // The list runs from the largest unit to the smallest, so the index is 3 minus the
        // exponent in parameter 49: here 3 - (-1) = 4.
        EXPECT_EQ(dlg.GetComboBox(IDC_UNITS)->GetCurSel(), 4);  // "0.1 л"
        EXPECT_EQ(Text(dlg, IDC_VERSION_LABEL), "КРОНТ ПО 21");
        EXPECT_EQ(Text(dlg, IDC_BUILD_DATE), "12.03.2010");
        // The search reads no current values: the readout shows no number
        // that could pass for a real (zero) flow.
        EXPECT_EQ(Text(dlg, IDC_READOUT), "Расход:  --- л/с\r\n         --- м^3/ч\r\nКод АЦП: ---");
        EXPECT_TRUE(h.Boxes().empty());
    });
}

TEST(MainWindowDisplay, FieldsOfParametersNotReadStayEmpty) {
    MainWindowHarness h;
    h.meter.LoadDefaults(15);  // below 16 only 8, 7, 1, 2, 4 and 9..12 are read
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        EXPECT_EQ(Text(dlg, IDC_NET_ADDRESS), "1");
        // The same x 3.6 conversion applies on old firmware: 0.036 m3/h is 0.01 l/s.
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "0.036000");
        // An unread parameter must leave its field blank, since a 0 here would look like a value
        // from the meter.
        for (int id : {IDC_TOTAL_PLUS, IDC_TOTAL_MINUS, IDC_TOTAL, IDC_COMPARATOR1, IDC_COMPARATOR2,
                       IDC_RUNNING_TIME, IDC_UPPER_LIMIT, IDC_LOWER_LIMIT, IDC_DISPLAY_TIME,
                       IDC_DISPLAY_FILTER})
            EXPECT_TRUE(Text(dlg, id).empty()) << id;
    });
}

TEST(MainWindowDisplay, OldFirmwareOpensGroupAColouredByErrorFlags) {
    MainWindowHarness h;
    h.meter.LoadDefaults(15);
    h.meter.SetError(2, 1);  // the diameter answers with code 1: greyed
    h.meter.SetError(7, 1);  // the address too: its write button goes grey
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // The two refusals act differently: the one for the diameter changes a background and
        // disables nothing, while the one for the address also disables its write button.
        for (int id : mainwnd::kGroupA)
            EXPECT_EQ(Enabled(dlg, id), id != IDC_WRITE_NET_ADDRESS) << id;
        for (int id : mainwnd::kGroupB) EXPECT_FALSE(Enabled(dlg, id)) << id;
        EXPECT_FALSE(Enabled(dlg, IDC_UNITS));
        EXPECT_EQ(Background(dlg, IDC_DIAMETER), kError);
        EXPECT_EQ(Background(dlg, IDC_NET_ADDRESS), kError);
        EXPECT_EQ(Background(dlg, IDC_PULSE_WEIGHT), kKnown);
        EXPECT_EQ(Background(dlg, IDC_DEAD_ZONE), kKnown);
        // group B keeps the colour the search start gave it
        EXPECT_EQ(Background(dlg, IDC_COMPARATOR1), kUnknown);
        EXPECT_EQ(Background(dlg, IDC_DISPLAY_TIME), kUnknown);
        // Parameter 49 was not read: the list shows the stored 0, "1 л".
        EXPECT_EQ(dlg.GetComboBox(IDC_UNITS)->GetCurSel(), 3);
    });
}

// The counterpart of the old firmware test: here error code 1 leaves the field coloured as known,
// and the refusal shows in the disabled write button alone.
TEST(MainWindowDisplay, FullFirmwareColoursByKnownFlagsAndGreysRefusedButtons) {
    MainWindowHarness h;
    h.meter.LoadDefaults(16);
    h.meter.SetError(44, 1);  // known (code 1 is soft) but refused
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        for (const mainwnd::ValueField& f : mainwnd::kValueFields)
            EXPECT_EQ(Background(dlg, f.fieldId), kKnown) << f.fieldId;
        for (int id : mainwnd::kGroupA) EXPECT_TRUE(Enabled(dlg, id)) << id;
        for (int id : mainwnd::kGroupB)
            EXPECT_EQ(Enabled(dlg, id), id != IDC_WRITE_COMPARATOR1) << id;
        EXPECT_FALSE(Enabled(dlg, IDC_UNITS));
    });
}

TEST(MainWindowDisplay, FailedVersionRequestLeavesGroupAKnownAndTheRestUnknown) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    // Parameter 8 is the version request, so silence there ends the search before any value can be
    // shown.
    h.meter.SetSilent(8);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        EXPECT_EQ(Text(dlg, IDC_READOUT), "ДАТЧИК НЕ НАЙДЕН\r\n");
        for (const mainwnd::ValueField& f : mainwnd::kValueFields)
            EXPECT_TRUE(Text(dlg, f.fieldId).empty()) << f.fieldId;
        // Group A is enabled and coloured as known although its texts are empty: colour and
        // enabled state do not prove that a value was read.
        for (int id : {IDC_NET_ADDRESS, IDC_PULSE_WEIGHT, IDC_DIAMETER, IDC_DEAD_ZONE}) {
            EXPECT_TRUE(Enabled(dlg, id)) << id;
            EXPECT_EQ(Background(dlg, id), kKnown) << id;
        }
        for (int id : {IDC_COMPARATOR1, IDC_TOTAL, IDC_DISPLAY_FILTER}) {
            EXPECT_FALSE(Enabled(dlg, id)) << id;
            EXPECT_EQ(Background(dlg, id), kUnknown) << id;
        }
    });
}

TEST(MainWindowDisplay, StartOfASearchMarksEveryFieldUnknown) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // Queued after the first search has finished, so that search cannot use up the blocking
        // reply and the second one meets it.
        h.transport.QueueReply(
            ScriptedReply::BlockUntilAbort());  // the next search hangs at its version
        dlg.StartDeviceSearch();
        // The zero timeout makes the predicate a mere sample of the transport state, with the
        // repeating left to WaitUntil. A failed ASSERT leaves just this lambda, and Run then
        // closes the window.
        ASSERT_TRUE(fw::test::WaitUntil(
            [&] { return h.transport.WaitUntilBlocked(std::chrono::milliseconds(0)); }));
        // The first search filled these fields, so the loop proves that old values are cleared at
        // once and not kept until new ones arrive.
        for (const mainwnd::ValueField& f : mainwnd::kValueFields) {
            EXPECT_EQ(Background(dlg, f.fieldId), kUnknown) << f.fieldId;
            EXPECT_TRUE(Text(dlg, f.fieldId).empty()) << f.fieldId;
        }
        // -1 means that no entry is selected.
        EXPECT_EQ(dlg.GetComboBox(IDC_UNITS)->GetCurSel(), -1);
        EXPECT_EQ(Text(dlg, IDC_READOUT), "ПОИСК ДАТЧИКА\r\nЗапрос 1 из 24");
        // The queued reply blocks until it is aborted, so the search has to be stopped before its
        // end can be waited for.
        dlg.StopProcess();
        h.WaitForJobEnd(dlg);
    });
}

// Values that break a field's filter are cut as they arrive.
TEST(MainWindowDisplay, FiltersCutShownValues) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.meter.SetValue(1, FloatBytes(-1.5f));  // the minus sign goes, and all after it
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        EXPECT_EQ(Text(dlg, IDC_PULSE_WEIGHT), "");
        // The first test expects -4.000000 here after setting parameter 49 to -1. With 49 left at
        // its default the same total reads ten times smaller.
        EXPECT_EQ(Text(dlg, IDC_TOTAL_MINUS), "-0.400000");  // totals keep their sign

        // Address 0: the filter deletes the only digit.
        dlg.GetValueStore().SetNetAddress(0);
        // Fills the fields from the value store as after a search, without asking the meter again.
        dlg.ShowValues(kJobSearch);
        EXPECT_EQ(Text(dlg, IDC_NET_ADDRESS), "");
    });
}

TEST(MainWindowDisplay, FiltersCutWhatIsTypedOrPasted) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // The search left 1 in the field; it is cleared so that the typed digits are judged alone.
        dlg.SetDlgItemText(IDC_NET_ADDRESS, "");
        fw::test::TypeText(dlg, IDC_NET_ADDRESS, "256");
        EXPECT_EQ(Text(dlg, IDC_NET_ADDRESS), "25");
        dlg.SetDlgItemText(IDC_DISPLAY_TIME, "");
        fw::test::TypeText(dlg, IDC_DISPLAY_TIME, "2561");  // the 6 goes, the 1 fits again
        EXPECT_EQ(Text(dlg, IDC_DISPLAY_TIME), "251");

        // A paste is judged as a whole, unlike typing. Typed, 2561 loses the 6 and then accepts
        // the 1, giving 251; pasted, it is shortened from the end, 2561 to 256 to 25. A forbidden
        // character cuts itself and all that follows.
        const struct {
            int id;
            const char* pasted;
            const char* left;
        } cases[] = {
            {IDC_NET_ADDRESS, "0", ""},
            {IDC_NET_ADDRESS, "999", "99"},  // the range rule drops the last digit
            {IDC_DISPLAY_TIME, "2561", "25"},
            {IDC_DISPLAY_FILTER, "-7", ""},  // digits only: cut from the minus sign
            {IDC_DISPLAY_FILTER, "12x3", "12"},
            {IDC_DEAD_ZONE, "1.2.3", "1.2"},  // a second point
            {IDC_COMPARATOR1, "3,5", "3.5"},  // the decimal comma becomes a point
            {IDC_DEAD_ZONE, "0,05", "0.05"},
            {IDC_DEAD_ZONE, "1,2,3", "1.2"},   // still one separator
            {IDC_DISPLAY_FILTER, "1,5", "1"},  // an integer field refuses it
            {IDC_COMPARATOR2, "-1", ""},
            {IDC_UPPER_LIMIT, "a b,c", "a b,c"},  // anything on one line
        };
        for (const auto& c : cases) {
            // Several cases reuse a field without clearing it, so each expected text relies on the
            // paste replacing the previous content.
            fw::test::PasteText(dlg, c.id, QString::fromUtf8(c.pasted));
            EXPECT_EQ(Text(dlg, c.id), c.left) << c.id << " pasted " << c.pasted;
        }
    });
}

TEST(MainWindowDisplay, InvalidMultiplierIsReportedOnceAndLeavesNoUnitSelected) {
    MainWindowHarness h;
    h.meter.LoadDefaults(16);
    // The six list entries cover exponents 3 down to -2, so 7 has no entry.
    h.meter.SetValue(49, U16Bytes(7));
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        EXPECT_EQ(h.CountBoxes("Недопустимое значение множителя для интергралов!"), 1);
        // The search start cleared the selection and the invalid value sets none, so it stays at
        // -1.
        EXPECT_EQ(dlg.GetComboBox(IDC_UNITS)->GetCurSel(), -1);
    });
}

// Without a search nothing clears the list first, so an invalid exponent must leave the previous
// selection alone.
TEST(MainWindowDisplay, ShowValuesWithAnInvalidMultiplierKeepsTheUnitsList) {
    MainWindowHarness h;
    h.Run([&](TestMainDlg& dlg) {
        // Exponent 2 selects entry 3 - 2 = 1 and raises no box, which the count of one further
        // down relies on.
        dlg.GetValueStore().Update([](params::DeviceValues& v) { v.totalsExponent = 2; });
        dlg.ShowValues(kJobSearch);
        EXPECT_EQ(dlg.GetComboBox(IDC_UNITS)->GetCurSel(), 1);
        // -3 is one step below the lowest exponent in the list; it would point at index 6, past
        // the last entry.
        dlg.GetValueStore().Update([](params::DeviceValues& v) { v.totalsExponent = -3; });
        dlg.ShowValues(kJobSearch);
        EXPECT_EQ(dlg.GetComboBox(IDC_UNITS)->GetCurSel(), 1);
        // An ASSERT, because the next line dereferences the last box and needs one to exist.
        ASSERT_EQ(h.presenter->BoxCount(), 1u);
        const fw::MessageBoxRequest box = *h.presenter->LastBox();
        EXPECT_EQ(box.caption, "Предупреждение");
        EXPECT_EQ(box.Icon(), fw::MB_ICONINFORMATION);
        EXPECT_EQ(box.ownerTemplateId, res::IDD_MAIN);
    });
}

TEST(MainWindowDisplay, PollingRewritesOnlyTheReadoutAndVersion) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        // Stands for an edit the user has not yet written to the meter; polling must not overwrite
        // it.
        dlg.SetDlgItemText(IDC_DEAD_ZONE, "99");
        h.meter.SetValue(5, FloatBytes(1.0f));
        h.meter.SetValue(7, {9});  // a later read would show it
        dlg.PollCurrent = 1;
        // rfind with position 0 can match only at the start of the text, so this is a "begins
        // with" test. Seeing the new flow proves that a poll has completed before the untouched
        // fields are checked.
        ASSERT_TRUE(fw::test::WaitUntil(
            [&] { return Text(dlg, IDC_READOUT).rfind("Расход:  1.0000", 0) == 0; }));
        dlg.PollCurrent = 0;
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "99");
        EXPECT_EQ(Text(dlg, IDC_NET_ADDRESS), "1");
    });
}

TEST(MainWindowDisplay, FontsPicturesAndReadoutLook) {
    MainWindowHarness h;
    h.Run([&](TestMainDlg& dlg) {
        const QFont mono = fw::MapFont("Courier New", 8);
        for (const mainwnd::ValueField& f : mainwnd::kValueFields) {
            const QFont font = dlg.GetRichEdit(f.fieldId)->GetDefaultFont();
            EXPECT_EQ(font.family(), mono.family()) << f.fieldId;
        }
        fw::CRichEdit* readout = dlg.GetRichEdit(IDC_READOUT);
        EXPECT_TRUE(readout->GetDefaultFont().bold());
        EXPECT_EQ(readout->GetDefaultFont().family(), fw::MapFont("Courier", 14).family());
        EXPECT_EQ(readout->GetBackgroundColor(), QColor(145, 190, 160));
        EXPECT_EQ(
            Text(dlg, IDC_READOUT),
            "ДЛЯ СВЯЗИ С ПРИБОРОМ\r\nВЫБЕРИТЕ ПУНКТ МЕНЮ\r\n\"СОЕДИНЕНИЕ-БАЗА УЗЛОВ\r\nУЧЕТА\"");
        // The whole hint is visible: each of its lines on one line, none cut off.
        auto* box = static_cast<QTextEdit*>(readout->Widget());
        // lineCount counts lines as laid out, so a hint line that wrapped would raise it above 4.
        EXPECT_EQ(box->document()->lineCount(), 4);
        EXPECT_LE(box->document()->size().height(), box->viewport()->height());

        // The write buttons start disabled: the grey picture.
        const QImage grey = fw::LoadBitmap(res::IDB_WRITE_DISABLED).toImage();
        // Pictures are compared as images because QImage equality looks at the pixels.
        for (const mainwnd::WriteButton& b : mainwnd::kWriteButtons)
            EXPECT_EQ(dlg.GetBitmapButton(b.buttonId)->CurrentPicture().toImage(), grey)
                << b.buttonId;
        // Enabled, but without a meter found they stay grey.
        dlg.UpdateControls(true);
        EXPECT_EQ(dlg.GetBitmapButton(IDC_WRITE_NET_ADDRESS)->CurrentPicture().toImage(), grey);
        // Set by hand in place of a search. The picture depends on both the enabled state and this
        // flag, and UpdateControls has to run again to apply the change.
        dlg.DeviceFound = 1;
        dlg.UpdateControls(true);
        EXPECT_EQ(dlg.GetBitmapButton(IDC_WRITE_NET_ADDRESS)->CurrentPicture().toImage(),
                  fw::LoadBitmap(res::IDB_WRITE_NORMAL).toImage());

        fw::CComboBox* units = dlg.GetComboBox(IDC_UNITS);
        // An ASSERT, since the entry at index 5 is read below.
        ASSERT_EQ(units->GetCount(), 6);
        EXPECT_EQ(units->GetLBText(0), "1 м3");
        EXPECT_EQ(units->GetLBText(5), "0.01 л");
        EXPECT_EQ(dlg.GetStatic(IDC_STATUS_PICTURE)->GetBitmapId(), res::IDB_STATUS_IDLE);
    });
}

}  // namespace
