// GoogleTest main for tests that need Qt widgets: the offscreen platform,
// a QApplication for the whole run, and a private settings folder. Built a
// second time with the program's resources registered, for the windows.
#include <QApplication>

#if defined(TALVIK_TEST_WITH_RESOURCES)
#include "res/Resources.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // Settings written by the code under test land in a folder of our own.
    std::string folder = (std::filesystem::temp_directory_path() / "talvik-test-XXXXXX").string();
    const bool haveFolder = mkdtemp(folder.data()) != nullptr;
    if (haveFolder) setenv("XDG_CONFIG_HOME", folder.c_str(), 1);

    int result = 0;
    {
        QApplication app(argc, argv);
#if defined(TALVIK_TEST_WITH_RESOURCES)
        res::RegisterAll();
#endif
        result = RUN_ALL_TESTS();
    }
    if (haveFolder) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    return result;
}
