// Child processes: finding the program, starting it without a shell,
// watching it, and ending it (asked first, then by force) with its group.
#include "base/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using fw::CChildProcess;
using testsupport::TempFolder;
using namespace std::chrono_literals;

// A file that does not exist yet gives an empty list and no error, so callers can poll a log
// before the child has created it.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The condition is tested before the clock, so one that already holds returns true whatever the
// timeout; false means the time ran out first.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Gone, or ended and waiting for a parent that is not us to reap it.
bool Ended(long pid) {
    // Signal 0 is not delivered and only asks whether the process exists. An ended child that
    // nobody has reaped still exists, so the state letter is read below.
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The program name stands in parentheses and may itself contain blanks or ')', so the state is
    // found from the last one: in "123 (sh) Z 1" that is index 7 and the letter is at index 9. If
    // the process vanished meanwhile the line is empty and the answer is false.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

std::string WriteScript(const TempFolder& folder, const std::string& name,
                        const std::string& body) {
    const std::string path = folder / name;
    // The temporary stream closes at the end of this statement. Starting a script that is still
    // open for writing can fail with ETXTBSY.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
    return path;
}

// PATH set for one test and put back afterwards.
class PathVariable {
public:
    explicit PathVariable(const std::string& value) {
        // The text is copied before setenv runs, because the pointer from getenv may not outlive a
        // change of the variable.
        if (const char* old = std::getenv("PATH")) m_old = old;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~PathVariable() {
        if (m_old)
            ::setenv("PATH", m_old->c_str(), 1);
        else
            ::unsetenv("PATH");
    }

private:
    // Empty when PATH was not set at all, which the destructor restores with unsetenv; a PATH set
    // to an empty string is kept as a value.
    std::optional<std::string> m_old;
};

TEST(FindProgram, PathsAreCheckedAndNamesLookedUpInPath) {
    TempFolder folder;
    const std::string bin = folder / "bin";
    fs::create_directories(bin);
    WriteScript(folder, "bin/viewer", "exit 0\n");
    std::ofstream(folder / "bin/plain") << "not a program";
    // The execute bit on a folder means that it may be entered, so a lookup that tested this bit
    // alone would take the folder for a program.
    fs::create_directories(folder.Path() / "bin" / "folder");
    ::chmod((folder / "bin/folder").c_str(), 0755);
    WriteScript(folder, "here", "exit 0\n");  // in the current folder only
    const fs::path oldCurrent = fs::current_path();
    fs::current_path(folder.Path());
    // Gives the entries "", "", bin and "". By shell tradition an empty entry stands for the
    // current folder, where the script "here" lies, so this shows that such entries are skipped.
    PathVariable path("::" + bin + ":");

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"viewer", bin + "/viewer"},
        {bin + "/viewer", bin + "/viewer"},
        {"plain", ""},  // not executable
        {bin + "/plain", ""},
        {"folder", ""},  // a folder is no program
        {bin + "/folder", ""},
        {"here", ""},          // the current folder is never searched
        {"./here", "./here"},  // unless named as a path
        {"no-such-program-xyz", ""},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(fw::FindProgram(name), expected) << name;
    fs::current_path(oldCurrent);
}

TEST(FileReadError, TheSystemsCodeForAFileThatCannotBeRead) {
    TempFolder folder;
    std::ofstream(folder / "there") << "x";
    EXPECT_EQ(fw::FileReadError(folder / "there"), 0);
    EXPECT_EQ(fw::FileReadError(folder / "missing"), ENOENT);
    // "there" is a regular file, so a path that goes through it fails with ENOTDIR and not with
    // ENOENT.
    EXPECT_EQ(fw::FileReadError(folder / "there/below"), ENOTDIR);
}

class Child : public ::testing::Test {
protected:
    // Must stay declared before log, whose initializer uses it: members are initialized in the
    // order of declaration.
    TempFolder folder;
    std::string log = folder / "child.log";
};

TEST_F(Child, ArgumentsArriveUnchangedAndInputIsEmpty) {
    // Each argument becomes one line of the log, which can then be compared with the vector. The
    // cat after it appends whatever standard input holds and returns only at its end, so inherited
    // input would show as extra lines or a child that keeps running.
    const std::string program = WriteScript(
        folder, "args.sh",
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log + "'\ncat >> '" + log + "'\n");
    // A shell would change each of these: split at the blank, expand the variable, run a second
    // command, stumble over the open quote or list the folder.
    const std::vector<std::string> arguments = {"a b", "$HOME", "; touch pwned", "'\"", "*"};
    CChildProcess child;
    ASSERT_EQ(child.Start(program, arguments), 0);
    EXPECT_GT(child.Id(), 0);
    ASSERT_TRUE(WaitFor([&] { return !child.IsRunning(); }));  // cat read the null device
    EXPECT_EQ(child.Id(), fw::kNoProcess);
    EXPECT_EQ(ReadLines(log), arguments);
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(Child, AProgramThatCannotStartGivesTheSystemsCode) {
    CChildProcess child;
    EXPECT_EQ(child.Start(folder / "no-such-program", {}), ENOENT);
    EXPECT_EQ(child.Id(), fw::kNoProcess);
    EXPECT_FALSE(child.IsRunning());
    child.Terminate();  // nothing to end
}

TEST_F(Child, RunsInAProcessGroupOfItsOwn) {
    CChildProcess child;
    // exec turns the shell into sleep itself, so there is one process and no grandchild.
    ASSERT_EQ(child.Start(WriteScript(folder, "wait.sh", "exec sleep 30\n"), {}), 0);
    // A group's number is the process id of its leader, so equality shows that the child leads its
    // group. A signal to that group then does not reach the test program.
    EXPECT_EQ(::getpgid(static_cast<pid_t>(child.Id())), child.Id());
    EXPECT_NE(::getpgid(static_cast<pid_t>(child.Id())), ::getpgrp());
    child.Terminate();
}

TEST_F(Child, TerminateEndsTheChildAndItsGroup) {
    // The shell starts a grandchild and waits for it.
    const std::string program =
        WriteScript(folder, "parent.sh", "sleep 30 &\necho $! > '" + log + "'\nwait\n");
    CChildProcess child;
    ASSERT_EQ(child.Start(program, {}), 0);
    // The shell creates the log before echo fills it, so the test waits for a line and not just
    // for the file.
    ASSERT_TRUE(WaitFor([&] { return ReadLines(log).size() == 1; }));
    const long grandchild = std::stol(ReadLines(log)[0]);
    // Taken now because Id() gives kNoProcess once the child has ended.
    const long pid = static_cast<long>(child.Id());
    EXPECT_TRUE(child.IsRunning());
    child.Terminate(5s);
    EXPECT_FALSE(child.IsRunning());
    EXPECT_EQ(child.Id(), fw::kNoProcess);
    EXPECT_TRUE(Ended(pid));  // ended and reaped
    // Only its own parent can reap the grandchild, so its end is polled, while the direct child
    // must be gone as soon as Terminate returns.
    EXPECT_TRUE(WaitFor([&] { return Ended(grandchild); }));
}

TEST_F(Child, AChildIgnoringTheRequestIsKilledAfterTheGrace) {
    const std::string program =
        WriteScript(folder, "stubborn.sh",
                    "trap '' TERM\necho ready > '" + log + "'\nwhile :; do sleep 1; done\n");
    CChildProcess child;
    ASSERT_EQ(child.Start(program, {}), 0);
    // The line is written after the trap is set. Without this wait the request could arrive while
    // the shell still obeys it, and the kill by force would not be tried.
    ASSERT_TRUE(WaitFor([&] { return ReadLines(log).size() == 1; }));
    const long pid = static_cast<long>(child.Id());
    child.Terminate(100ms);
    EXPECT_FALSE(child.IsRunning());
    EXPECT_TRUE(Ended(pid));
}

TEST_F(Child, AChildThatEndedByItselfIsForgotten) {
    CChildProcess child;
    ASSERT_EQ(child.Start(WriteScript(folder, "quick.sh", "exit 3\n"), {}), 0);
    ASSERT_TRUE(WaitFor([&] { return !child.IsRunning(); }));
    EXPECT_EQ(child.Id(), fw::kNoProcess);
    child.Terminate();  // nothing to end
}

TEST_F(Child, ANewStartAndTheDestructorEndTheRunningChild) {
    const std::string program = WriteScript(folder, "wait.sh", "exec sleep 30\n");
    long first = 0, second = 0;
    {
        CChildProcess child;
        ASSERT_EQ(child.Start(program, {}), 0);
        first = static_cast<long>(child.Id());
        // The same object starts again while its first child runs. Ended(first) is checked below
        // without polling, so Start must have finished with the old child before it returns.
        ASSERT_EQ(child.Start(program, {}), 0);
        second = static_cast<long>(child.Id());
        EXPECT_NE(first, second);
        EXPECT_TRUE(Ended(first));
        EXPECT_TRUE(child.IsRunning());
    }
    // The destructor ran at the brace above; with no polling here, it has to wait for the child's
    // end itself.
    EXPECT_TRUE(Ended(second));
}

}  // namespace
