// Every way of closing each settings window: "Закрыть" and Enter (its
// default button) end it with OK, Escape and the close box with cancel; each
// clears the window's open flag, sends nothing and leaves the window alone
// for the engine's later answers.
#include "tests/devdlg/SettingsWindows.h"

#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace {

struct CloseWay {
    const char* name;
    std::function<void(fw::CDialog&, int enterFocusId)> close;
    int result;
};

const CloseWay kCloseWays[] = {
    // "Закрыть" is the OK button of each of the three.
    {"Закрыть", [](fw::CDialog& d, int) { fw::test::Click(d, fw::IDOK); }, fw::IDOK},
    {"Enter", [](fw::CDialog& d, int focusId) { fw::test::PressEnter(d, focusId); }, fw::IDOK},
    {"Escape", [](fw::CDialog& d, int) { fw::test::PressEscape(d); }, fw::IDCANCEL},
    {"close box", [](fw::CDialog& d, int) { fw::test::CloseBox(d); }, fw::IDCANCEL},
};

struct ClosingCase {
    SettingsWindow window;
    std::atomic<int32_t> CExchange::*openFlag;
    int enterFocusId;                        // where the focus is when Enter is pressed
    std::function<void(fw::CDialog&)> edit;  // a change the closing must drop
    // After the closings: what the engine's next answers do not change.
    std::function<void(MainWindowHarness&, TestMainDlg&)> after;
};

void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.window.name; }

class SettingsWindowClosing : public SettingsWindowTest,
                              public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(SettingsWindowClosing, EveryWayClearsTheOpenFlagAndSendsNothing) {
    const ClosingCase& c = GetParam();
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        const std::size_t mark = h.Mark();
        for (const CloseWay& way : kCloseWays) {
            SCOPED_TRACE(way.name);
            const int result = Open(h, main, c.window, [&](fw::CDialog& d) {
                EXPECT_EQ(main.*c.openFlag, 1);
                if (c.edit) c.edit(d);
                way.close(d, c.enterFocusId);
            });
            EXPECT_EQ(result, way.result);
            EXPECT_EQ(main.*c.openFlag, 0);
            ASSERT_NE(h.Window(c.window.templateId), nullptr);
            EXPECT_FALSE(h.Window(c.window.templateId)->IsWindow());
        }
        fw::test::ProcessEvents();
        EXPECT_TRUE(h.BodiesSince(mark).empty());
        c.after(h, main);
        EXPECT_TRUE(h.presenter->Boxes().empty());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SettingsWindowClosing,
    ::testing::Values(
        // The closed window is left alone by the next read of parameter 48.
        ClosingCase{kOutputModesWindow, &CExchange::OutputModesOpen, 0, nullptr,
                    [](MainWindowHarness& h, TestMainDlg& main) {
                        main.ReadOutputModes();
                        h.WaitForJobEnd(main);
                        main.ShowModes();
                    }},
        // An unsaved tick is dropped: the store keeps the search's value.
        ClosingCase{
            kIndicationWindow, &CExchange::IndicationOpen, res::indication::IDC_LIST,
            [](fw::CDialog& d) { fw::test::ToggleListCheck(d, res::indication::IDC_LIST, 3); },
            [](MainWindowHarness&, TestMainDlg& main) {
                EXPECT_EQ(main.GetValueStore().Values().indication, 0x15) << "the search's value";
            }},
        ClosingCase{kCalibCoeffWindow, &CExchange::CalibCoeffOpen, res::calib::IDC_CODE1, nullptr,
                    [](MainWindowHarness& h, TestMainDlg& main) {
                        main.ReadCalibCoeffs();
                        h.WaitForJobEnd(main);
                        main.ShowCoefficients();
                        EXPECT_EQ(main.CalibCoeffOpen, 0);
                    }}),
    [](const auto& info) { return std::string(info.param.window.name); });

}  // namespace
