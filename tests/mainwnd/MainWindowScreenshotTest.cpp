// A picture of the main window after a device search, for people to look at:
// <build>/screens/main-window.png.
#include "tests/mainwnd/MainWindowHarness.h"

#include "framework/TestDriver.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

namespace {

TEST(MainWindowScreenshot, AfterADeviceSearch)
{
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        dlg.OnTimer(2);    // the idle picture would follow in 750 ms; show the O.K. one
        dlg.ShowStatusPicture(res::IDB_STATUS_OK);
        std::filesystem::create_directories(TALVIK_SCREENS_DIR);
        const std::string path = std::string(TALVIK_SCREENS_DIR) + "/main-window.png";
        ASSERT_TRUE(fw::test::RenderToFile(dlg, path));
        const QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 300);
        EXPECT_GT(image.height(), 300);
    });
}

}  // namespace
