// The help command: the help file's name, one viewer at a time, the
// messages when there is no help file or no viewer, the end at shutdown.
#include "base/SystemError.h"
#include "framework/MessageBox.h"
#include "report/HelpViewer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using report::CHelpViewer;

// Drives CHelpViewer with small shell scripts in place of a real help program. A recording
// presenter stands in for the message boxes, and a script that starts appends its first argument
// to one log and then sleeps. A line in the log therefore means that a viewer has started, and its
// text is the argument that viewer got. The viewer runs as a separate process, so tests poll for
// its start and end with a time limit. After that they compare the log, the launch count, the
// process id and the recorded boxes.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The condition is tested before the clock, so one that already holds returns true at once,
// whatever the timeout. Otherwise it is polled every 5 ms until the limit passes.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Signal 0 is not delivered; kill only reports whether the process can be signalled. A child that
// has ended but was not waited for still counts as existing, so false also shows that it was
// reaped. The test for pid > 0 keeps out 0 and -1, which kill takes to mean whole groups of
// processes.
bool ProcessExists(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

class Help : public ::testing::Test {
protected:
    void SetUp() override {
        fw::SetPresenter(presenter);
        // A folder whose name a shell would take apart.
        program = folder.Path() / "Prog dir; touch pwned" / "TALVIK";
        fs::create_directories(program.parent_path());
        helpFile = program.parent_path() / "talvik.chm";
        // Must be set before WriteViewer runs, because the path is copied into the script.
        log = folder / "viewer.log";
        viewer = WriteViewer("viewer.sh", "");
    }
    void TearDown() override { fw::SetPresenter(std::make_shared<fw::CRecordingPresenter>()); }

    // A stand-in CHM viewer: notes its argument, then stays open.
    std::string WriteViewer(const std::string& name, const std::string& extra) {
        const std::string path = folder / name;
        // The temporary stream closes at the end of the statement, so the script is complete
        // before anything runs it. The extra text comes before the log line, so a trap set there
        // is already in force once the line appears. With exec, sleep takes over the shell's
        // process id, and a signal sent to that id reaches the process that is waiting.
        std::ofstream(path) << "#!/bin/sh\n"
                            << extra << "printf '%s\\n' \"$1\" >> '" << log << "'\nexec sleep 30\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    void CreateHelpFile() { std::ofstream(helpFile) << "ITSF"; }
    bool ViewerStarted(std::size_t count) {
        return WaitFor([&] { return ReadLines(log).size() >= count; });
    }

    std::shared_ptr<fw::CRecordingPresenter> presenter =
        std::make_shared<fw::CRecordingPresenter>();
    testsupport::TempFolder folder;
    fs::path program, helpFile;
    std::string log, viewer;
};

// Only the file name changes: "Prog" keeps its capital and the dot in "my.app" is not taken for an
// extension. Lower case must work for Cyrillic letters too.
TEST(HelpFilePath, ExtensionReplacedAndNameInLowerCase) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/opt/Prog/Tool.exe", "/opt/Prog/tool.chm"},
        {"/opt/talvik/TALVIK", "/opt/talvik/talvik.chm"},
        {"/opt/my.app/talvik", "/opt/my.app/talvik.chm"},
        {"/opt/x/Справка.bin", "/opt/x/справка.chm"},
        {"talvik", "talvik.chm"},
    };
    for (const auto& [exe, help] : cases) EXPECT_EQ(report::HelpFilePath(exe), help) << exe;
}

TEST_F(Help, NoHelpFileShowsTheSystemsTextAndStartsNothing) {
    CHelpViewer help({viewer});
    help.ShowHelp(nullptr, program.string());
    const auto boxes = presenter->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, fw::SystemErrorText(ENOENT));
    EXPECT_EQ(boxes[0].caption, "Информация");
    EXPECT_EQ(boxes[0].Icon(), fw::MB_ICONINFORMATION);
    EXPECT_EQ(help.Launches(), 0);
    // -1 stands for no process.
    EXPECT_EQ(help.LastProcess(), -1);
    EXPECT_FALSE(fs::exists(log));
    // The next click tries again.
    CreateHelpFile();
    help.ShowHelp(nullptr, program.string());
    EXPECT_EQ(help.Launches(), 1);
    EXPECT_EQ(presenter->BoxCount(), 1u);
}

TEST_F(Help, OneViewerAtATimeWithThePathAsItsOneArgument) {
    CreateHelpFile();
    CHelpViewer help({viewer});
    help.ShowHelp(nullptr, program.string());
    ASSERT_TRUE(ViewerStarted(1));
    const pid_t first = help.LastProcess();
    EXPECT_TRUE(help.IsRunning());
    help.ShowHelp(nullptr, program.string());  // already open: nothing
    EXPECT_EQ(help.Launches(), 1);
    EXPECT_EQ(help.LastProcess(), first);
    // The log holds exactly one line, the full path. Had the path been split at its space or
    // semicolon, $1 would be shorter.
    EXPECT_EQ(ReadLines(log), std::vector<std::string>{helpFile.string()});
    EXPECT_FALSE(fs::exists(program.parent_path() / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(presenter->BoxCount(), 0u);

    // The user closes the viewer: the next click opens a new one.
    ::kill(first, SIGTERM);
    // The new click must wait until the end of the first viewer has been noticed, or it would
    // count as already open.
    ASSERT_TRUE(WaitFor([&] { return !help.IsRunning(); }));
    help.ShowHelp(nullptr, program.string());
    ASSERT_TRUE(ViewerStarted(2));
    EXPECT_EQ(help.Launches(), 2);
    EXPECT_NE(help.LastProcess(), first);
}

TEST_F(Help, AViewerStillOpenIsEndedAtShutdown) {
    CreateHelpFile();
    // Kept outside the block so that the id can still be checked after the viewer object is
    // destroyed.
    pid_t pid = -1;
    {
        CHelpViewer help({viewer});
        help.ShowHelp(nullptr, program.string());
        ASSERT_TRUE(ViewerStarted(1));
        pid = help.LastProcess();
        ASSERT_TRUE(ProcessExists(pid));
    }
    EXPECT_FALSE(ProcessExists(pid));  // ended and reaped
}

TEST_F(Help, AViewerThatIgnoresTheRequestIsKilled) {
    CreateHelpFile();
    // An ignored signal stays ignored across exec, so sleep ignores SIGTERM as well and only a
    // stronger signal can end it in time.
    CHelpViewer help({WriteViewer("stubborn.sh", "trap '' TERM\n")});
    help.ShowHelp(nullptr, program.string());
    ASSERT_TRUE(ViewerStarted(1));
    const pid_t pid = help.LastProcess();
    help.EndViewer();
    EXPECT_FALSE(help.IsRunning());
    EXPECT_FALSE(ProcessExists(pid));
}

TEST_F(Help, AClosedViewerIsLeftAloneAtShutdown) {
    CreateHelpFile();
    CHelpViewer help({viewer});
    help.ShowHelp(nullptr, program.string());
    ASSERT_TRUE(ViewerStarted(1));
    ::kill(help.LastProcess(), SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return !help.IsRunning(); }));
    help.EndViewer();  // nothing to end
    EXPECT_EQ(help.LastProcess(), -1);
}

TEST_F(Help, NoViewerProgramShowsTheSystemsText) {
    CreateHelpFile();
    // One full path and one bare name, neither of which exists, so the whole list is tried without
    // a launch.
    CHelpViewer help({(folder.Path() / "no-such-viewer").string(), "no-such-chm-viewer-xyz"});
    help.ShowHelp(nullptr, program.string());
    ASSERT_EQ(presenter->BoxCount(), 1u);
    EXPECT_EQ(presenter->LastBox()->text, fw::SystemErrorText(ENOENT));
    EXPECT_EQ(presenter->LastBox()->caption, "Информация");
    EXPECT_EQ(help.Launches(), 0);
}

TEST_F(Help, TheFirstViewerFoundIsUsed) {
    CreateHelpFile();
    // /bin/false would exit at once and log nothing, so the log line and IsRunning together show
    // that the middle entry was started.
    CHelpViewer help({"no-such-chm-viewer-xyz", viewer, "/bin/false"});
    help.ShowHelp(nullptr, program.string());
    ASSERT_TRUE(ViewerStarted(1));
    EXPECT_EQ(help.Launches(), 1);
    EXPECT_TRUE(help.IsRunning());
}

TEST(HelpViewerDefaults, CHMViewerFirstThenTheDesktopsOpenAction) {
    EXPECT_EQ(CHelpViewer::DefaultViewers(), (std::vector<std::string>{"xchm", "xdg-open"}));
}

}  // namespace
