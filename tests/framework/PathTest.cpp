/*
 * Checks the helpers that split a program path into folder and application name, and the lookup of
 * the running program's own path. The first two work on the string alone, so the paths need not
 * exist.
 */
#include "framework/WinApp.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramDir, CutBeforeTheLastSeparator) {
    struct Case {
        const char* path;
        const char* dir;
    };
    // Only the last separator counts: "/talvik" leaves an empty folder, and "/a/b/" loses just its
    // final slash.
    const Case cases[] = {
        {"/usr/local/bin/talvik", "/usr/local/bin"},
        {"/opt/talvik dir/talvik", "/opt/talvik dir"},
        {"/talvik", ""},
        {"relative/talvik", "relative"},
        {"talvik", "talvik"},  // no separator: the path stays whole
        {"", ""},
        {"/a/b/", "/a/b"},
        {"/папка/программа", "/папка"},
    };
    for (const Case& c : cases) EXPECT_EQ(fw::CutAtLastSeparator(c.path), c.dir) << c.path;
}

TEST(ProgramDir, ApplicationNameIsTheBaseNameWithoutExtension) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Only the last extension goes, so "talvik.bin.old" keeps ".bin". Dots in folder names are
    // ignored, and a leading dot starts a name, not an extension.
    const Case cases[] = {
        {"/usr/bin/talvik", "talvik"},  {"/usr/bin/talvik.exe", "talvik"},
        {"/some.dir/talvik", "talvik"}, {"talvik.bin.old", "talvik.bin"},
        {"/x/.hidden", ".hidden"},      {"TALVIK", "TALVIK"},
    };
    for (const Case& c : cases) EXPECT_EQ(fw::ExecutableBaseName(c.path), c.name) << c.path;
}

TEST(ProgramDir, ExecutablePathIsThisProgram) {
    const std::string path = fw::CurrentExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Tied to the name of the test executable; renaming that target breaks this line.
    EXPECT_EQ(fw::ExecutableBaseName(path), "talvik_framework_unit_tests");
}

}  // namespace
