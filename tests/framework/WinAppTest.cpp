// The application object: paths, name, settings file, the run.
#include "base/Profile.h"
#include "framework/WinApp.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// InitInstance returns false, yet Run still returns the 3 from ExitInstance. The settings path is
// noted during the run, when the test expects it to be set.
class TestApp : public fw::CWinApp {
public:
    bool ran = false;
    std::string profileDuringRun;

protected:
    bool InitInstance() override {
        ran = true;
        profileDuringRun = fw::GetProfilePath();
        fw::WriteProfileInt("Vortak", "LastNetNum", 44);
        return false;
    }
    int ExitInstance() override { return 3; }
};

TEST(WinApp, RunCallsInitInstanceWithTheSettingsFileOfTheApplication) {
    TestApp app;
    EXPECT_EQ(fw::CWinApp::Get(), &app);
    char arg0[] = "talvik";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(app.Run(1, argv), 3);
    EXPECT_TRUE(app.ran);
    // The name comes from the real executable, not from the "talvik" passed as argv[0].
    EXPECT_EQ(app.AppName(), "talvik_framework_window_tests");
    EXPECT_EQ(app.ProgramDir(), fw::CutAtLastSeparator(app.ExePath()));
    EXPECT_EQ(app.ExePath(), fw::CurrentExecutablePath());
    // The file lies in the test's private settings folder.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Fatal, because building a std::string from a null pointer below is undefined.
    ASSERT_NE(xdg, nullptr);
    EXPECT_EQ(app.profileDuringRun, std::string(xdg) + "/talvik_framework_window_tests.INI");
    // The default of 1 differs from the stored 44, so a lost write would show.
    EXPECT_EQ(fw::GetProfileInt("Vortak", "LastNetNum", 1), 44);
    fw::SetProfilePath("");
}

TEST(WinApp, NameAndFolderFromAGivenPath) {
    fw::CWinApp app;
    app.SetExePath("/opt/kront/talvik");
    EXPECT_EQ(app.AppName(), "talvik");
    EXPECT_EQ(app.ProgramDir(), "/opt/kront");
    app.SetExePath("talvik");
    // Without a separator there is nothing to cut, and the whole path comes back.
    EXPECT_EQ(app.ProgramDir(), "talvik");
}

}  // namespace
