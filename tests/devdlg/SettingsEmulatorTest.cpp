// The three settings windows with the real transport library against the
// meter emulator on 127.0.0.1: what they show comes from the meter, and the
// indication write changes the meter.
#include "tests/devdlg/SettingsWindows.h"

#include "framework/ListControls.h"
#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"
#include "tests/support/ChosenMeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;

namespace {

// One session goes through the three windows in turn, and the order matters: the search fills the
// store, the password opens the meter for writing, and the indication is written before it is read
// back.
TEST(SettingsWindowsEmulator, ModesIndicationAndCalibrationFromTheMeter) {
    MainWindowHarness h;
    // A fatal failure inside StartEmulator returns from that call alone; the wrapper stops the
    // test here instead of going on without a meter.
    ASSERT_NO_FATAL_FAILURE(h.StartEmulator(EmulatorOptions()
                                                .Line(EmulatorLine::Tcp)
                                                .Firmware(21)
                                                .Frozen()
                                                .Set(48, "2064")  // 0x0810
                                                .Set(39, "19")    // 0x0013
                                                .Set(9, "123.9")
                                                .Set(10, "0.5")
                                                .Set(11, "-20.5")
                                                .Set(12, "12.3456")));
    h.UseRealTransport();
    h.Run([&](TestMainDlg& main) {
        // Asserted first, because each later step talks to the emulator through this library.
        ASSERT_TRUE(main.HasTransport())
            << "Transport.so was not loaded from " << h.ProgramFolder();
        testsupport::ChooseEmulatedTcpMeter(main, h.emulator.Port());
        h.FindMeter(main);

        Open(h, main, kOutputModesWindow, [&](fw::CDialog& d) {
            using namespace res::outmodes;
            EXPECT_EQ(d.GetDlgItemText(IDC_F1_MODE), "Индикатор ошибки измерений");
            EXPECT_EQ(d.GetDlgItemText(IDC_F2_MODE), "Компаратор превышения порога");
            // The selection is cleared so that the text checked after the read must come from that
            // read and not from the opening.
            d.GetComboBox(IDC_F1_MODE)->SetCurSel(-1);
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            EXPECT_EQ(d.GetDlgItemText(IDC_F1_MODE), "Индикатор ошибки измерений");
            fw::test::Click(d, IDC_CLOSE);
        });

        // The meter takes writes only after its password (12 by default).
        main.SetPassword("12");
        main.SendPassword();
        // The password goes out as a job of its own, which must end before the window starts the
        // write.
        h.WaitForJobEnd(main);
        Open(h, main, kIndicationWindow, [&](fw::CDialog& d) {
            using namespace res::indication;
            EXPECT_EQ(IndicationTicks(d), (std::vector<bool>{true, true, false, false, true}));
            // The list opens with 0, 1 and 4 ticked. Flipping 0 and 4 clears them and flipping 3
            // sets it, which leaves 2 + 8 = 0x000A.
            for (int i : {0, 3, 4}) fw::test::ToggleListCheck(d, IDC_LIST, i);  // leaves 1 and 3
            ASSERT_TRUE(fw::test::Click(d, IDC_WRITE));
        });
        // The write goes on after the window has closed, so the meter holds the new value once
        // this returns.
        h.WaitForJobEnd(main);
        Open(h, main, kIndicationWindow, [&](fw::CDialog& d) {
            using namespace res::indication;
            // Zeroing the store removes what the write left there, so the ticks below can come
            // from the meter alone.
            main.GetValueStore().SetIndication(0);
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            EXPECT_EQ(IndicationTicks(d), (std::vector<bool>{false, true, false, true, false}))
                << "the meter took 0x000A";
            fw::test::Click(d, IDC_CLOSE);
        });

        Open(h, main, kCalibCoeffWindow, [&](fw::CDialog& d) {
            using namespace res::calib;
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            // The codes lose their fraction towards zero: 123.9 shows as 123, not 124, and -20.5
            // below as -20, not -21.
            EXPECT_EQ(d.GetDlgItemText(IDC_CODE1), "123");
            EXPECT_EQ(d.GetDlgItemText(IDC_FLOW1), "0.500");
            EXPECT_EQ(d.GetDlgItemText(IDC_CODE2), "-20");
            // The flows are rounded to three decimals: 12.3456 becomes 12.346, and 0.5 is padded
            // to 0.500.
            EXPECT_EQ(d.GetDlgItemText(IDC_FLOW2), "12.346");
            fw::test::Click(d, IDC_CLOSE);
        });
        // Boxes are gathered over the whole session, so an error in an earlier step is reported
        // here with its caption and text.
        for (const auto& box : h.presenter->Boxes())
            ADD_FAILURE() << box.caption << "|" << box.text;
    });
}

}  // namespace
