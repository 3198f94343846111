// The atomic file writer: the whole new content or the old file untouched,
// rights kept, links followed, and no temporary file left behind.
#include "base/AtomicFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using fw::AtomicWriteResult;
using Outcome = AtomicWriteResult::Outcome;
using testsupport::TempFolder;

// Puts a table of writes through fw::WriteFileAtomically and checks the outcome, the system error
// and what is left in the folder. For each row the test makes a fresh temporary folder, lets the
// row prepare it, writes the bytes through WriteIn and then calls the row's check. WriteIn works
// in this process or in a forked child whose rights or file-size limit are lowered, so the test
// process keeps its own; the child's result comes back through a pipe.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, so the bytes are in the file
    // before a caller changes its rights.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Counts direct entries only, hidden ones included, so a leftover temporary file beside the target
// would raise the number.
long EntriesIn(const TempFolder& folder) {
    return std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator());
}

// Follows a symbolic link to its target, and gives 0 when the file cannot be examined.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
}

unsigned RightsForNewFiles() {
    // umask can be read only by setting it, so it is zeroed and put back at once. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

// Where the write runs: here, or in a child process with the rights of an
// ordinary user (root may write anything) or with a file-size limit of one
// byte (a disk that fills half-way).
enum class Writer { ThisProcess, OrdinaryUser, OneByteFileLimit };

// A failure of the helper itself is reported with system error -1, which no row expects, so it
// cannot pass for a real outcome.
AtomicWriteResult WriteIn(Writer writer, const std::string& path, const std::string& bytes) {
    if (writer == Writer::ThisProcess) return fw::WriteFileAtomically(path, bytes);
    int channel[2];
    if (::pipe(channel) != 0) return {Outcome::WriteFailed, -1};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (writer == Writer::OrdinaryUser) {
            // The group goes first, since a process that has given up root may no longer change
            // it. A test run without root already has ordinary rights and skips this.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        } else {
            // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead of killing
            // the child.
            struct rlimit limit {
                1, 1
            };
            ::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const AtomicWriteResult result = fw::WriteFileAtomically(path, bytes);
        // The raw bytes of the struct can be sent because the child is a fork of this process and
        // shares its layout.
        const bool sent = ::write(channel[1], &result, sizeof result) == sizeof result;
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    AtomicWriteResult result{Outcome::WriteFailed, -1};  // no answer from the child
    // The parent has closed its own writing end, so a child that exits without answering gives end
    // of file here, not an endless wait.
    if (::read(channel[0], &result, sizeof result) != sizeof result)
        result = {Outcome::WriteFailed, -1};
    ::close(channel[0]);
    // The wait only reaps the child; its exit code is not needed, as a missing answer already
    // shows in the result.
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

struct WriteCase {
    const char* name;
    std::function<std::string(const TempFolder&)> prepare;  // gives the path to write
    std::string bytes;
    Writer writer;
    Outcome outcome;
    // The errno value expected with the outcome, 0 for a successful write.
    int systemError;
    std::function<void(const TempFolder&)> check;  // the folder afterwards
};

// GoogleTest finds this by argument type and prints the row's name instead of the raw bytes of the
// struct.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

// The explicit length keeps the zero byte, at which construction from a plain C string would stop.
const std::string kBinary("\r\n\xCF\xC0\xD0\r\n\0x", 8);

const WriteCase kCases[] = {
    {"NewFileHoldsExactlyTheBytes", [](const TempFolder& f) { return f / "r.txt"; }, kBinary,
     Writer::ThisProcess, Outcome::Written, 0,
     [](const TempFolder& f) {
         EXPECT_EQ(ReadAll(f / "r.txt"), kBinary);
         EXPECT_EQ(ModeOf(f / "r.txt"), RightsForNewFiles());
         EXPECT_EQ(EntriesIn(f), 1);  // nothing else is left in the folder
     }},
    {"ReplacingKeepsTheFilesRights",
     [](const TempFolder& f) {
         // Far longer than the 5 bytes that replace it, so any tail of the old content would show
         // up in the check.
         WriteAll(f / "r.txt", std::string(10000, 'x'));
         ::chmod((f / "r.txt").c_str(), 0640);
         return f / "r.txt";
     },
     "short", Writer::ThisProcess, Outcome::Written, 0,
     [](const TempFolder& f) {
         EXPECT_EQ(ReadAll(f / "r.txt"), "short");
         EXPECT_EQ(ModeOf(f / "r.txt"), 0640u);
         EXPECT_EQ(EntriesIn(f), 1);
     }},
    {"ASymbolicLinkIsFollowed",
     [](const TempFolder& f) {
         WriteAll(f / "real.txt", "old");
         fs::create_symlink(f / "real.txt", f / "link.txt");
         return f / "link.txt";
     },
     "new", Writer::ThisProcess, Outcome::Written, 0,
     [](const TempFolder& f) {
         // Renaming a new file onto the link's own path would have turned the link into a regular
         // file.
         EXPECT_TRUE(fs::is_symlink(f / "link.txt"));
         EXPECT_EQ(ReadAll(f / "real.txt"), "new");
         EXPECT_EQ(EntriesIn(f), 2);
     }},
    {"AMissingFolderFailsOnOpening", [](const TempFolder& f) { return f / "no/such/r.txt"; }, "x",
     Writer::ThisProcess, Outcome::OpenFailed, ENOENT,
     [](const TempFolder& f) { EXPECT_EQ(EntriesIn(f), 0); }},
    {"AFolderIsNotAFile",
     [](const TempFolder& f) {
         fs::create_directory(f / "dir.txt");
         return f / "dir.txt";
     },
     "x", Writer::ThisProcess, Outcome::OpenFailed, EISDIR,
     [](const TempFolder& f) {
         EXPECT_TRUE(fs::is_directory(f / "dir.txt"));
         EXPECT_EQ(EntriesIn(f), 1);
     }},
    {"AReadOnlyFileIsRefusedAndKept",
     [](const TempFolder& f) {
         ::chmod(f.Path().c_str(), 0777);
         // The folder is open to everyone, so the refusal has to come from the file's own rights:
         // replacing a file by renaming needs only a writable folder.
         WriteAll(f / "r.txt", "keep");
         ::chmod((f / "r.txt").c_str(), 0444);
         return f / "r.txt";
     },
     "new", Writer::OrdinaryUser, Outcome::OpenFailed, EACCES,
     [](const TempFolder& f) {
         EXPECT_EQ(ReadAll(f / "r.txt"), "keep");
         EXPECT_EQ(EntriesIn(f), 1);
     }},
    {"AReadOnlyFolderTakesNoTemporaryFile",
     [](const TempFolder& f) {
         // The reverse of the row above: the file may be written by anyone, but the folder takes
         // no new entries.
         WriteAll(f / "r.txt", "keep");
         ::chmod((f / "r.txt").c_str(), 0666);
         ::chmod(f.Path().c_str(), 0555);
         return f / "r.txt";
     },
     "new", Writer::OrdinaryUser, Outcome::OpenFailed, EACCES,
     [](const TempFolder& f) {
         EXPECT_EQ(ReadAll(f / "r.txt"), "keep");
         // Counted before the folder's rights are restored below, which an ordinary user needs in
         // order to delete its contents.
         EXPECT_EQ(EntriesIn(f), 1);
         ::chmod(f.Path().c_str(), 0700);
     }},
    {"AWriteFailingHalfWayLeavesTheOldFile",
     [](const TempFolder& f) {
         // The new text is 25 bytes against a limit of 1, so the write breaks off after it has
         // begun.
         WriteAll(f / "r.txt", "good");
         return f / "r.txt";
     },
     "much longer than one byte", Writer::OneByteFileLimit, Outcome::WriteFailed, EFBIG,
     [](const TempFolder& f) {
         EXPECT_EQ(ReadAll(f / "r.txt"), "good");
         EXPECT_EQ(EntriesIn(f), 1);  // the partial temporary file is gone
     }},
};

class WriteFileAtomically : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteFileAtomically, GivesTheOutcomeAndLeavesTheFolderAsExpected) {
    const WriteCase& c = GetParam();
    TempFolder folder;
    const std::string path = c.prepare(folder);
    const AtomicWriteResult result = WriteIn(c.writer, path, c.bytes);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.systemError, c.systemError);
    EXPECT_EQ(result.Ok(), c.outcome == Outcome::Written);
    // Runs even when an expectation above has failed, since those are not fatal; one row also
    // restores its folder's rights here.
    c.check(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFileAtomically, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) {
                             // The name becomes part of the test's name, so each row needs a
                             // unique one made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
