// The main window with the real transport library against the meter
// emulator on 127.0.0.1: a device search fills the window, a write reaches
// the meter, and a picture of the window is written to
// <build>/screens/main-window.png for people to look at.
#include "tests/support/window/MainWindowHarness.h"

#include "base/Profile.h"
#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"
#include "tests/support/ChosenMeter.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

using namespace res::maindlg;
using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;

namespace {

class MainWindowEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(h.StartEmulator(EmulatorOptions()
                                                    .Line(EmulatorLine::Tcp)
                                                    .Firmware(21)
                                                    .Frozen()
                                                    .Set(5, "2.5")
                                                    .Set(3, "1234.7")));
        h.UseRealTransport();
    }

    MainWindowHarness h;
};

TEST_F(MainWindowEmulator, SearchFillsTheWindowAndAWriteReachesTheMeter) {
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    h.Run([&](TestMainDlg& dlg) {
        ASSERT_TRUE(dlg.HasTransport()) << "Transport.so was not loaded from " << h.ProgramFolder();
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        h.Search(dlg);
        ASSERT_EQ(dlg.DeviceFound, 1) << (h.Boxes().empty() ? "" : h.Boxes().front());
        EXPECT_EQ(Text(dlg, IDC_VERSION_LABEL), "КРОНТ ПО 21");
        EXPECT_EQ(Text(dlg, IDC_NET_ADDRESS), "1");
        for (int id : {IDC_DEAD_ZONE, IDC_PULSE_WEIGHT, IDC_TOTAL, IDC_RUNNING_TIME})
            EXPECT_FALSE(Text(dlg, id).empty()) << id;
        EXPECT_TRUE(Enabled(dlg, IDC_COMPARATOR1));

        // Polling brings the current flow into the readout box.
        ASSERT_TRUE(fw::test::WaitUntil(
            [&] { return Text(dlg, IDC_READOUT).find("2.5000") != std::string::npos; }));
        EXPECT_EQ(Text(dlg, IDC_READOUT),
                  "Расход:  2.5000 л/с\r\n         9.0000 м^3/ч\r\nКод АЦП: 1234");

        // The picture people look at: the O.K. of the search, values in place.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return !dlg.IsTimerRunning(2); }, 3000));
        dlg.ShowStatusPicture(res::IDB_STATUS_OK);
        const QImage image = fw::test::Render(dlg);
        EXPECT_GT(image.width(), 300);
        EXPECT_GT(image.height(), 300);
        SaveScreen(image, TALVIK_SCREENS_DIR, "main-window.png");

        // The meter takes writes after the password (12 by default).
        dlg.PollCurrent = 0;
        h.OnDialog(res::IDD_PASSWORD, [](fw::CDialog& d) {
            fw::test::TypeText(d, res::password::IDC_PASSWORD, "12");
            fw::test::Click(d, fw::IDOK);
        });
        ASSERT_TRUE(fw::test::Click(dlg, IDC_PASSWORD));
        h.WaitForJobEnd(dlg);
        EXPECT_TRUE(h.emulator.WaitForLog("ACCESS granted", std::chrono::seconds(2)));
        fw::test::PasteText(dlg, IDC_DISPLAY_TIME, "7");
        ASSERT_TRUE(fw::test::Click(dlg, IDC_WRITE_DISPLAY_TIME));
        h.WaitForJobEnd(dlg);
        EXPECT_TRUE(h.emulator.WaitForLog("WRITE 40 7", std::chrono::seconds(2)));
        EXPECT_TRUE(h.Boxes().empty()) << h.Boxes().front();
    });
}

}  // namespace
