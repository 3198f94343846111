// GoogleTest main for the window tests of the Windows build: Qt's offscreen
// platform with the fonts of TALVIK_TEST_FONT_DIR (on Windows it reads font
// files from one folder, and Wine passes no QT_ variables through), the
// program's resources, and the user's
// folders (%APPDATA%, %LOCALAPPDATA%) pointed at a fresh temporary folder, so
// that nothing lands in the Wine prefix's own.
#include "res/Resources.h"
#include "tests/support/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::_putenv_s("QT_QPA_PLATFORM", "offscreen");
    ::_putenv_s("QT_QPA_FONTDIR", TALVIK_TEST_FONT_DIR);
    testsupport::TempFolder folder;
    const std::wstring path = folder.Path().wstring();
    ::_wputenv_s(L"APPDATA", path.c_str());
    ::_wputenv_s(L"LOCALAPPDATA", path.c_str());
    QApplication app(argc, argv);
    res::RegisterAll();
    return RUN_ALL_TESTS();
}
