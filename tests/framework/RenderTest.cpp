// Draws every registered dialog template offscreen into <build>/screens, so
// the layouts can be looked at. The pictures are not compared with anything.
#include "framework/Dialog.h"
#include "framework/Resources.h"
#include "framework/testing/TestDriver.h"

#ifdef TALVIK_HAVE_RES
#include "res/Resources.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Render, EveryDialogTemplateToAPicture) {
#ifdef TALVIK_HAVE_RES
    res::RegisterAll();
#endif
    const std::vector<int> ids = fw::DialogTemplateIds();
    if (ids.empty()) GTEST_SKIP() << "no dialog templates registered";
    const std::filesystem::path folder(TALVIK_SCREENS_DIR);
    std::filesystem::create_directories(folder);
    for (int id : ids) {
        const std::string file = (folder / ("dialog-" + std::to_string(id) + ".png")).string();
        std::filesystem::remove(file);
        fw::CDialog dlg(id);
        bool drawn = false;
        fw::SetDialogHook([&](fw::CDialog& d, int) {
            drawn = fw::test::RenderToFile(d, file);
            d.EndDialog(fw::IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL) << id;
        fw::SetDialogHook({});
        EXPECT_TRUE(drawn) << id;
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
}

}  // namespace
