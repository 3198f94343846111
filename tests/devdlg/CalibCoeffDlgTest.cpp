// The calibration coefficients window inside the real main window, with the
// engine on the scripted meter.
#include "tests/devdlg/SettingsWindows.h"

#include "exchange/EngineTexts.h"
#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace res::calib;
using test_support::FloatBytes;

namespace {

using CalibCoeffDlg = SettingsWindowTest;

// Order is point 1 code and flow, then point 2 code and flow, the same as meter parameters 9 to
// 12, so one vector comparison checks the whole window.
std::vector<std::string> Fields(fw::CDialog& d) {
    return {d.GetDlgItemText(IDC_CODE1), d.GetDlgItemText(IDC_FLOW1), d.GetDlgItemText(IDC_CODE2),
            d.GetDlgItemText(IDC_FLOW2)};
}

// Changes only what the meter will answer for parameters 9 to 12. An open window shows the new
// numbers after its next complete read, not at this call.
void SetCalibration(test_support::ScriptedMeter& meter, float code1, float flow1, float code2,
                    float flow2) {
    meter.SetValue(9, FloatBytes(code1));
    meter.SetValue(10, FloatBytes(flow1));
    meter.SetValue(11, FloatBytes(code2));
    meter.SetValue(12, FloatBytes(flow2));
}

// The sized constructor makes four empty strings, one for each field returned by Fields.
const std::vector<std::string> kEmpty(4);

TEST_F(CalibCoeffDlg, OpeningShowsEmptyFieldsEvenAfterTheSearchReadThem) {
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        // Proves that the search did read the calibration. Without this, empty fields below could
        // simply mean that there was nothing to show yet.
        ASSERT_EQ(main.GetValueStore().Values().calibAdc2, 4000.0f);
        // Taken after the search, so that the search's own requests are not counted against the
        // window.
        const std::size_t mark = h.Mark();
        const int result = Open(h, main, kCalibCoeffWindow, [&](fw::CDialog& d) {
            EXPECT_EQ(d.GetWindowTextQ().toStdString(), "Калибровочные коэффициенты");
            EXPECT_EQ(Fields(d), kEmpty);
            EXPECT_EQ(main.CalibCoeffOpen, 1);
            EXPECT_EQ((std::vector<std::string>{
                          d.GetDlgItemToolTip(IDC_CODE1), d.GetDlgItemToolTip(IDC_FLOW1),
                          d.GetDlgItemToolTip(IDC_CODE2), d.GetDlgItemToolTip(IDC_FLOW2)}),
                      (std::vector<std::string>{"U1", "Q1", "U2", "Q2"}));
            // The fields must refuse input. The check passes if typing is reported as failed or if
            // the text does not become "5"; the text is looked at only when typing reported
            // success.
            for (int id : {IDC_CODE1, IDC_FLOW1, IDC_CODE2, IDC_FLOW2})
                EXPECT_FALSE(fw::test::TypeText(d, id, "5") && d.GetDlgItemText(id) == "5") << id;
            // Closing through the button ends the run with IDOK, checked below together with the
            // open flag falling back to 0.
            fw::test::Click(d, IDC_CLOSE);
        });
        EXPECT_EQ(result, fw::IDOK);
        EXPECT_EQ(main.CalibCoeffOpen, 0);
        EXPECT_TRUE(h.BodiesSince(mark).empty()) << "nothing is read automatically";
    });
}

TEST_F(CalibCoeffDlg, ReadingFillsTheFourFields) {
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        // The values tell the number formats apart. Codes are cut towards zero: 123.9 gives "123",
        // and -20.5 gives "-20" where rounding down would give "-21". Flows are rounded to three
        // decimals: 12.3456 gives "12.346".
        SetCalibration(h.meter, 123.9f, 0.5f, -20.5f, 12.3456f);
        Open(h, main, kCalibCoeffWindow, [&](fw::CDialog& d) {
            const std::size_t mark = h.Mark();
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            // One press sends four separate reads of 4 bytes each, in ascending parameter order.
            EXPECT_EQ(h.BodiesSince(mark),
                      (std::vector<std::vector<uint8_t>>{ReadBody(9, 4), ReadBody(10, 4),
                                                         ReadBody(11, 4), ReadBody(12, 4)}));
            EXPECT_TRUE(IsUp(d));
            EXPECT_EQ(Fields(d), (std::vector<std::string>{"123", "0.500", "-20", "12.346"}));
            // Each value beside its name, left of it on the same line.
            const std::pair<int, const char*> labels[] = {{IDC_CODE1_LABEL, "U1"},
                                                          {IDC_FLOW1_LABEL, "Q1"},
                                                          {IDC_CODE2_LABEL, "U2"},
                                                          {IDC_FLOW2_LABEL, "Q2"}};
            // Must stay in the same order as labels, because the loop pairs the two arrays by
            // index.
            const int fields[] = {IDC_CODE1, IDC_FLOW1, IDC_CODE2, IDC_FLOW2};
            for (int i = 0; i < 4; ++i) {
                const auto [label, text] = labels[i];
                EXPECT_TRUE(d.IsDlgItemVisible(label)) << text;
                EXPECT_EQ(d.GetDlgItemText(label), text);
                // geometry() is relative to the parent widget, so the two rectangles can be
                // compared only while label and field share a parent.
                const QRect at = d.GetDlgItem(label)->Widget()->geometry();
                const QRect field = d.GetDlgItem(fields[i])->Widget()->geometry();
                EXPECT_LE(at.right(), field.left()) << text;
                // The label's height must lie within the field's, which is what puts both on one
                // line.
                EXPECT_TRUE(at.top() >= field.top() && at.bottom() <= field.bottom()) << text;
            }
            // Creates missing parent folders as well and accepts a folder that already exists, so
            // repeated runs work.
            std::filesystem::create_directories(TALVIK_SCREENS_DIR);
            EXPECT_TRUE(fw::test::RenderToFile(
                d, std::string(TALVIK_SCREENS_DIR) + "/calibration-coefficients.png"));
            // A second read shows the meter's new values.
            SetCalibration(h.meter, 99.99f, 1.0f, 4000.0f, 10.0f);
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            // 99.99 shows as "99", again cut and not rounded to 100.
            EXPECT_EQ(Fields(d), (std::vector<std::string>{"99", "1.000", "4000", "10.000"}));
            d.EndDialog(fw::IDOK);
        });
        EXPECT_TRUE(h.presenter->Boxes().empty());
    });
}

// A failing request ends the list: the engine reports it, the later
// parameters are not asked for, and the fields keep what they showed.
TEST_F(CalibCoeffDlg, AFailedReadLeavesTheFieldsAsTheyWere) {
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        Open(h, main, kCalibCoeffWindow, [&](fw::CDialog& d) {
            // Parameters 9 and 10 are answered, 11 gets error code 2 and 12 is never asked for,
            // which makes the three request bodies expected below.
            h.meter.SetError(11, 2);
            std::size_t mark = h.Mark();
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            EXPECT_EQ(h.BodiesSince(mark).size(), 3u);
            // Stops the test when no box was shown, since the next line dereferences the last one.
            ASSERT_EQ(h.presenter->BoxCount(), 1u);
            EXPECT_EQ(h.presenter->LastBox()->text, engine_text::kErrorCode2);
            EXPECT_EQ(Fields(d), kEmpty);

            // With the error gone the same button works again, so a failed list does not block
            // later reads. The fields then show the meter's default calibration.
            h.meter.ClearError(11);
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            const std::vector<std::string> shown = {"100", "0.000", "4000", "10.000"};
            EXPECT_EQ(Fields(d), shown);

            // Each new value differs from the one on screen, so even a partial refill would be
            // noticed.
            SetCalibration(h.meter, 1.0f, 2.0f, 3.0f, 4.0f);
            // The last request gets no answer, after the first three were answered with new
            // values.
            h.meter.SetSilent(12);
            mark = h.Mark();
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            // The presenter counts boxes over the whole run: one from the error code and one from
            // the missing answer.
            EXPECT_EQ(h.presenter->BoxCount(), 2u);
            // The fields are filled only once the whole list has succeeded. Filling them answer by
            // answer would already show "1", "2.000" and "3" here.
            EXPECT_EQ(Fields(d), shown) << "a list that failed at its last request refills nothing";
            EXPECT_TRUE(IsUp(d));
            d.EndDialog(fw::IDOK);
        });
    });
}

// Reads of parameters 9 to 12 outside the window's own list (the device
// search) do not fill it, and nothing reaches a closed window.
TEST_F(CalibCoeffDlg, OnlyItsOwnReadFillsTheWindow) {
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);  // the button needs a found device
        Open(h, main, kCalibCoeffWindow, [&](fw::CDialog& d) {
            // A second search while the window is up reads the calibration again, yet the fields
            // must stay empty.
            h.FindMeter(main);
            EXPECT_EQ(Fields(d), kEmpty);
            d.EndDialog(fw::IDOK);
        });
        // The window is closed by now. The read runs to its end and ShowCoefficients is then
        // called directly, which must neither fail nor set the open flag again.
        main.ReadCalibCoeffs();
        h.WaitForJobEnd(main);
        main.ShowCoefficients();
        EXPECT_EQ(main.CalibCoeffOpen, 0);
        // The next opening starts empty again.
        Open(h, main, kCalibCoeffWindow, [&](fw::CDialog& d) {
            EXPECT_EQ(Fields(d), kEmpty);
            d.EndDialog(fw::IDOK);
        });
    });
}

}  // namespace
