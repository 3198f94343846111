// The report's file name rule and the writer: whole content or nothing.
#include "report/ReportFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using report::ReportFileName;
using report::WriteFileBytes;
using Outcome = report::WriteResult::Outcome;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReportFileName, EndsInExactlyOneTxt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/r/report", "/r/report.txt"},
        {"/r/report.txt", "/r/report.txt"},
        {"/r/a.txt.txt", "/r/a.txt"},
        {"/r/a.TXT", "/r/a.TXT.txt"},
        {"/r/x.txtfoo", "/r/xfoo.txt"},
        {"/r/a..txttxt", "/r/a.txt"},   // a ".txt" that taking one out leaves behind goes too
        {"/data.txt/rep", "/data.txt/rep.txt"},   // the folder is never changed
        {"/data.txt/rep.txt", "/data.txt/rep.txt"},
        {"plain", "plain.txt"},
    };
    for (const auto& [chosen, expected] : cases) EXPECT_EQ(ReportFileName(chosen), expected) << chosen;
}

TEST(WriteFileBytes, WritesExactlyTheBytes) {
    testsupport::TempFolder folder;
    const std::string path = folder / "r.txt";
    const std::string bytes("\r\n\xCF\xC0\xD0\r\n\0x", 8);
    ASSERT_TRUE(WriteFileBytes(path, bytes).Ok());
    EXPECT_EQ(ReadAll(path), bytes);
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(WriteFileBytes, ReplacesAnExistingFileAndKeepsItsRights) {
    testsupport::TempFolder folder;
    const std::string path = folder / "r.txt";
    WriteAll(path, std::string(10000, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileBytes(path, "short").Ok());
    EXPECT_EQ(ReadAll(path), "short");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(WriteFileBytes, FollowsASymbolicLink) {
    testsupport::TempFolder folder;
    const std::string target = folder / "real.txt";
    const std::string link = folder / "link.txt";
    WriteAll(target, "old");
    fs::create_symlink(target, link);
    ASSERT_TRUE(WriteFileBytes(link, "new").Ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(target), "new");
}

TEST(WriteFileBytes, MissingFolderFailsOnOpening) {
    testsupport::TempFolder folder;
    const auto result = WriteFileBytes(folder / "no/such/r.txt", "x");
    EXPECT_EQ(result.outcome, Outcome::OpenFailed);
    EXPECT_EQ(result.systemError, ENOENT);
}

TEST(WriteFileBytes, AFolderIsNotAFile) {
    testsupport::TempFolder folder;
    fs::create_directory(folder.Path() / "dir.txt");
    const auto result = WriteFileBytes(folder / "dir.txt", "x");
    EXPECT_EQ(result.outcome, Outcome::OpenFailed);
    EXPECT_EQ(result.systemError, EISDIR);
}

// A file the user may not write. root may write anything, so the attempt is
// made by a child process with the rights of an ordinary user.
TEST(WriteFileBytes, AReadOnlyFileIsRefusedAndKept) {
    testsupport::TempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    const std::string path = folder / "r.txt";
    WriteAll(path, "keep");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const auto result = WriteFileBytes(path, "new");
        ::_exit(result.outcome == Outcome::OpenFailed && result.systemError == EACCES ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(path), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// A write that fails half-way (a full disk, here a file-size limit of one
// byte in a child process): the good file stays, no temporary file is left.
TEST(WriteFileBytes, AFailedWriteLeavesTheOldFile) {
    testsupport::TempFolder folder;
    const std::string path = folder / "r.txt";
    WriteAll(path, "good");
    const pid_t child = ::fork();
    if (child == 0) {
        struct rlimit limit {1, 1};
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const auto result = WriteFileBytes(path, "much longer than one byte");
        ::_exit(result.outcome == Outcome::WriteFailed && result.systemError == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(path), "good");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(SystemErrorText, IsTheSystemsOwnText) {
    EXPECT_EQ(report::SystemErrorText(ENOENT), std::generic_category().message(ENOENT));
    EXPECT_FALSE(report::SystemErrorText(EACCES).empty());
}

}  // namespace
