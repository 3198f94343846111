// The three settings windows as the user reaches them: by their buttons on
// the real main window (MainWindowHarness), on the scripted meter with
// firmware 21's values unless a test sets others.
#pragma once

#include "framework/ListControls.h"
#include "res/ResourceIds.h"
#include "tests/support/window/MainWindowHarness.h"

#include <gtest/gtest.h>

#include <vector>

struct SettingsWindow {
    const char* name;
    int buttonId;  // on the main window
    int templateId;
};

inline constexpr SettingsWindow kOutputModesWindow{"OutputModes", res::maindlg::IDC_OUTPUT_MODES,
                                                   res::IDD_OUTPUT_MODES};
inline constexpr SettingsWindow kIndicationWindow{"Indication", res::maindlg::IDC_INDICATION,
                                                  res::IDD_INDICATION};
inline constexpr SettingsWindow kCalibCoeffWindow{"CalibCoeff", res::maindlg::IDC_CALIB_COEFF,
                                                  res::IDD_CALIB_COEFF};

// Presses the window's button; step acts on the window and ends it.
// Returns how the window ended.
inline int Open(MainWindowHarness& h, CMainDlg& main, const SettingsWindow& window,
                const MainWindowHarness::Step& step) {
    return h.OpenWindow(main, window.buttonId, window.templateId, step);
}

// The ticks of the indication window's list, item by item.
inline std::vector<bool> IndicationTicks(fw::CDialog& d) {
    std::vector<bool> ticks;
    fw::CListCtrl* list = d.GetListCtrl(res::indication::IDC_LIST);
    for (int i = 0; i < list->GetItemCount(); ++i) ticks.push_back(list->GetCheck(i));
    return ticks;
}

class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest() { h.meter.LoadDefaults(21); }

    MainWindowHarness h;
};
