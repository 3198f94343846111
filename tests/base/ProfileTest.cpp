/*
 * Checks the INI settings functions against real files: a fixture test starts with an empty
 * temporary folder, plants raw bytes there or lets a write create the file, and then compares the
 * value read or the exact bytes on disk. Reads fall back to the caller's default, while writes
 * change one line and report success or refusal. Later tests make the file unusable (a FIFO, a
 * device, a size over the limit, a folder without write access, a write cut short) and require the
 * old state to survive. The current profile path and the problem report are shared by the whole
 * process, so a test that sets one resets it before it ends. Path rules and number parsing are
 * tested without a file.
 */
#include "base/Profile.h"

#include "base/Cp1251.h"
#include "base/RegularFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ProfileFile : public ::testing::Test {
protected:
    // m_path names a file that does not exist yet; it appears with the first Put or the first
    // successful write.
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // same string then holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "talvik-profile-XXXXXX").string();
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty m_dir.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "talvik.INI").string();
    }
    void TearDown() override {
        std::error_code ec;
        // A test that ends early may leave the folder read-only, and its entries could not be
        // deleted then. The error code overloads keep a failed clean-up from throwing.
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }
    void Put(const std::string& bytes) {
        // Opening truncates, so each call replaces the whole content, and binary mode keeps CR LF
        // and lone LF as given. The stream closes at the end of the function, so the bytes are in
        // the file before the code under test opens it.
        std::ofstream out(m_path, std::ios::binary);
        out << bytes;
    }
    // Reads the disk without the profile functions, so a mistake shared by reader and writer still
    // shows. A missing file gives an empty string.
    std::string Bytes() const {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Only the INI file itself, no temporary file left behind.
    size_t FilesInFolder() const {
        // A temporary file left beside the INI file would make the count 2.
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            (void)entry;
            ++n;
        }
        return n;
    }
    fs::path m_dir;
    std::string m_path;
};

// Windows-1251 text written into the file as bytes.
std::string W(const char* utf8) { return *fw::EncodeCp1251(utf8); }

TEST_F(ProfileFile, ReadsIntegersAsWindowsDoes) {
    // def differs from expected except in the rows where the default itself is the right answer,
    // so a lookup that misses by mistake is noticed.
    struct Case {
        const char* content;
        const char* section;
        const char* key;
        int def;
        int expected;
    };
    // The default stands in only for a missing file, section or key or an empty value; text
    // without digits is a value and gives 0. Digits count up to the first other character, so
    // 12abc gives 12. 4294967295 is 2^32 - 1, which as a signed 32-bit number is -1.
    const Case cases[] = {
        {"[Vortak]\r\nLastNetNum=12\r\n", "Vortak", "LastNetNum", 1, 12},
        {"[Vortak]\r\nLastNetNum=12abc\r\n", "Vortak", "LastNetNum", 1, 12},
        {"[Vortak]\r\nLastNetNum=abc\r\n", "Vortak", "LastNetNum", 1, 0},
        {"[Vortak]\r\nLastNetNum=  -7\r\n", "Vortak", "LastNetNum", 1, -7},
        {"[Vortak]\r\nLastNetNum=+5x\r\n", "Vortak", "LastNetNum", 1, 5},
        {"[Vortak]\r\nLastNetNum=\r\n", "Vortak", "LastNetNum", 9, 9},  // empty value: default
        {"[Vortak]\r\nLastNetNum = 300 \r\n", "Vortak", "LastNetNum", 1, 300},
        {"[vortak]\r\nlastnetnum=44\r\n", "VORTAK", "LastNetNum", 1, 44},  // names ignore case
        {"[Vortak]\r\nOther=3\r\n", "Vortak", "LastNetNum", 1, 1},         // key missing
        {"[Settings\\CommPort]\r\nLastNetNum=3\r\n", "Vortak", "LastNetNum", 1,
         1},                                                         // section missing
        {"[Vortak]\nLastNetNum=8\n", "Vortak", "LastNetNum", 1, 8},  // LF-only file
        {"[Vortak]\r\n;LastNetNum=5\r\nLastNetNum=6\r\n", "Vortak", "LastNetNum", 1, 6},
        {"[Vortak]\r\nLastNetNum=4294967295\r\n", "Vortak", "LastNetNum", 1,
         -1},  // wraps as 32 bits
        {"[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "b", "K", 0, 2},
        {"  [ Vortak ]  \r\nAutoUpdateCurrent=0\r\n", "Vortak", "AutoUpdateCurrent", 1, 0},
    };
    for (const Case& c : cases) {
        // The same path is rewritten for each row, so a reader that held on to an earlier row's
        // content would fail.
        Put(c.content);
        EXPECT_EQ(fw::GetPrivateProfileInt(c.section, c.key, c.def, m_path), c.expected)
            << c.content;
    }
}

TEST_F(ProfileFile, MissingFileGivesDefaults) {
    EXPECT_EQ(fw::GetPrivateProfileInt("Vortak", "LastNetNum", 1, m_path), 1);
    EXPECT_EQ(fw::GetPrivateProfileString("Settings\\File", "SavePath", "", m_path), "");
    EXPECT_EQ(fw::GetPrivateProfileString("S", "K", "deflt", m_path), "deflt");
    EXPECT_FALSE(fs::exists(m_path));  // reading creates nothing
}

TEST_F(ProfileFile, ReadsStrings) {
    struct Case {
        std::string content;
        const char* key;
        const char* expected;
    };
    // Blanks around a value are dropped unless quotes enclose them, and the quotes themselves go.
    // Only the first equals sign separates, so Eq=a=b has the value a=b. An empty value comes back
    // as an empty string, not as the default, unlike in the integer reader.
    const Case cases[] = {
        {"[S]\r\nInitString=AT&FL1E0V1&D2X4S7=120S10=90\r\n", "InitString",
         "AT&FL1E0V1&D2X4S7=120S10=90"},
        {"[S]\r\nSavePath=  /home/user/" + W("отчёты") + "  \r\n", "SavePath", "/home/user/отчёты"},
        {"[S]\r\nSavePath=\"  quoted  \"\r\n", "SavePath", "  quoted  "},
        {"[S]\r\nName=" + W("Узел №1") + "\r\n", "Name", "Узел №1"},
        {"[S]\r\nName=\r\n", "Name", ""},
        {"[S]\r\nEq=a=b\r\n", "Eq", "a=b"},
    };
    for (const Case& c : cases) {
        Put(c.content);
        EXPECT_EQ(fw::GetPrivateProfileString("S", c.key, "def", m_path), c.expected) << c.content;
    }
}

TEST_F(ProfileFile, CyrillicNamesCompareWithoutCase) {
    // The file holds Windows-1251 bytes while the names asked for are UTF-8 in another case, so
    // both the conversion and the case folding must cover Cyrillic letters.
    Put("[" + W("Раздел") + "]\r\n" + W("Ключ") + "=1\r\n");
    EXPECT_EQ(fw::GetPrivateProfileInt("РАЗДЕЛ", "ключ", 0, m_path), 1);
}

TEST_F(ProfileFile, WritingCreatesFileSectionAndKeyWithCrLf) {
    ASSERT_TRUE(fw::WritePrivateProfileString("Vortak", "LastNetNum", "5", m_path));
    EXPECT_EQ(Bytes(), "[Vortak]\r\nLastNetNum=5\r\n");
    ASSERT_TRUE(fw::WritePrivateProfileString("Vortak", "AutoUpdateCurrent", "0", m_path));
    ASSERT_TRUE(fw::WritePrivateProfileString("Settings\\CommPort", "CommNum", "3", m_path));
    // A new key joins its section directly, while a new section is set off from the one before by
    // one blank line.
    EXPECT_EQ(Bytes(),
              "[Vortak]\r\nLastNetNum=5\r\nAutoUpdateCurrent=0\r\n\r\n"
              "[Settings\\CommPort]\r\nCommNum=3\r\n");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ProfileFile, CreatesTheFolderWhenMissing) {
    // Neither a nor b exists, so the write has to create more than one level.
    const std::string deep = (m_dir / "a" / "b" / "talvik.INI").string();
    ASSERT_TRUE(fw::WritePrivateProfileString("S", "K", "v", deep));
    EXPECT_EQ(fw::GetPrivateProfileString("S", "K", "", deep), "v");
}

TEST_F(ProfileFile, ReplacesInPlaceAndKeepsEveryOtherLine) {
    const std::string before =
        "; settings of the configurator\r\n"
        "[Vortak]\r\n"
        "AutoUpdateCurrent = 1\r\n"
        "LastNetNum=12\r\n"
        "odd line without equals\r\n"
        "\r\n"
        "[Settings\\CommPort]\n"  // a line that ends with LF alone stays so
        "CommNum=2\r\n"
        "lastnetnum=99\r\n"  // same key in another section
        "[Tail]\r\n"
        "x=1";  // no line end at the end of the file
    Put(before);
    // The section and key are found regardless of case, but the file's own spelling stays:
    // LastNetNum=12 becomes LastNetNum=7. The lastnetnum under the other section must not be
    // mistaken for it.
    ASSERT_TRUE(fw::WritePrivateProfileString("VORTAK", "lastNetNum", "7", m_path));
    const std::string after =
        "; settings of the configurator\r\n"
        "[Vortak]\r\n"
        "AutoUpdateCurrent = 1\r\n"
        "LastNetNum=7\r\n"
        "odd line without equals\r\n"
        "\r\n"
        "[Settings\\CommPort]\n"
        "CommNum=2\r\n"
        "lastnetnum=99\r\n"
        "[Tail]\r\n"
        "x=1";
    EXPECT_EQ(Bytes(), after);

    // A new key goes after the section's last entry, before the blank line.
    ASSERT_TRUE(fw::WritePrivateProfileString("Vortak", "New", "n", m_path));
    EXPECT_NE(Bytes().find("odd line without equals\r\nNew=n\r\n\r\n[Settings"), std::string::npos);
    // A key in the last section that ends without a line end.
    ASSERT_TRUE(fw::WritePrivateProfileString("Tail", "y", "2", m_path));
    // The line x=1 has to gain the CR LF it lacked; otherwise the new key would run into it as
    // x=1y=2.
    const std::string tail = "[Tail]\r\nx=1\r\ny=2\r\n";
    EXPECT_EQ(Bytes().substr(Bytes().size() - tail.size()), tail);
    EXPECT_EQ(fw::GetPrivateProfileInt("Settings\\CommPort", "LastNetNum", 0, m_path), 99);
}

TEST_F(ProfileFile, TextIsStoredAsWindows1251) {
    ASSERT_TRUE(fw::WritePrivateProfileString("Settings\\File", "SavePath", "/home/оператор/Отчёты",
                                              m_path));
    // The bytes are compared as well as the value, because the reader also accepts UTF-8: a value
    // stored in the wrong encoding would still pass a round trip.
    EXPECT_EQ(Bytes(),
              "[Settings\\File]\r\nSavePath=/home/" + W("оператор") + "/" + W("Отчёты") + "\r\n");
    EXPECT_EQ(fw::GetPrivateProfileString("Settings\\File", "SavePath", "", m_path),
              "/home/оператор/Отчёты");
}

TEST_F(ProfileFile, IntegersRoundTrip) {
    // Chooses the file for the functions that take no path argument.
    fw::SetProfilePath(m_path);
    // 256 and 300 would expose a value cut to one byte. The smallest int is written as a
    // subtraction because 2147483648 does not fit an int literal.
    for (int v : {0, 1, -1, 255, 256, 300, 2147483647, -2147483647 - 1}) {
        ASSERT_TRUE(fw::WriteProfileInt("Vortak", "LastNetNum", v));
        // The default 12345 is not among the values written, so a failed lookup cannot pass.
        EXPECT_EQ(fw::GetProfileInt("Vortak", "LastNetNum", 12345), v);
    }
    ASSERT_TRUE(fw::WriteProfileString("Vortak", "S", "text"));
    EXPECT_EQ(fw::GetProfileString("Vortak", "S", ""), "text");
    // Without this the shared path would go on naming a folder that TearDown removes.
    fw::SetProfilePath("");
}

TEST_F(ProfileFile, RefusesWhatWouldDamageTheFile) {
    Put("[S]\r\nK=old\r\n");
    const std::string before = Bytes();
    // Each of these would break the line format or could not be read back. A key a=b with the
    // value v would stand in the file as a=b=v and read as key a; a line break would start a
    // second line; the check mark has no code in Windows-1251.
    EXPECT_FALSE(fw::WritePrivateProfileString("S", "K", "not ✓ in the code page", m_path));
    EXPECT_FALSE(fw::WritePrivateProfileString("S", "K", "two\r\nlines", m_path));
    EXPECT_FALSE(fw::WritePrivateProfileString("S", "", "v", m_path));
    EXPECT_FALSE(fw::WritePrivateProfileString("S", "a=b", "v", m_path));
    EXPECT_FALSE(fw::WritePrivateProfileString("S]", "K", "v", m_path));
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ProfileFile, RefusesKeysThatWouldReadAsAHeaderOrAComment) {
    Put("[a]\r\nb=1\r\n");
    // Blanks at the start of a line do not count when it is read, so a bracket or semicolon behind
    // a space or tab is as harmful as one in front.
    for (const char* key : {"[x", ";x", " [x", "\t;x"}) {
        EXPECT_FALSE(fw::WritePrivateProfileString("a", key, "v", m_path)) << key;
        // The second call shows that a refused write leaves nothing behind that changes the next
        // answer.
        EXPECT_FALSE(fw::WritePrivateProfileString("a", key, "v", m_path)) << key;
    }
    EXPECT_EQ(Bytes(), "[a]\r\nb=1\r\n");
    EXPECT_EQ(fw::GetPrivateProfileInt("a", "b", 0, m_path), 1);
}

TEST_F(ProfileFile, NamesWithBlanksAroundThemAreTheTrimmedNames) {
    // Names are trimmed before the lookup as well as before writing, so the second write finds the
    // line of the first and replaces it: one line K=2, not two.
    ASSERT_TRUE(fw::WritePrivateProfileString(" S ", " K\t", "1", m_path));
    ASSERT_TRUE(fw::WritePrivateProfileString(" S ", "K", "2", m_path));
    EXPECT_EQ(Bytes(), "[S]\r\nK=2\r\n");
    EXPECT_EQ(fw::GetPrivateProfileString(" S ", " K ", "", m_path), "2");
    EXPECT_EQ(fw::GetPrivateProfileString("S", "K", "", m_path), "2");
}

// A FIFO would block the read for ever and a device never ends: neither is
// read or replaced, and every read gives the default.
TEST_F(ProfileFile, SettingsFileThatIsNoRegularFileIsLeftAlone) {
    const std::string fifo = (m_dir / "fifo.INI").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = (m_dir / "device.INI").string();
    fs::create_symlink("/dev/zero", device);
    for (const std::string& path : {fifo, device}) {
        // The calls run on another thread so that a blocked read becomes a failure after ten
        // seconds instead of a hanging test run.
        auto reading = std::async(std::launch::async, [&] {
            const int value = fw::GetPrivateProfileInt("S", "K", 3, path);
            const bool written = fw::WritePrivateProfileString("S", "K", "v", path);
            return std::make_pair(value, written);
        });
        // The future from std::async waits in its destructor, so a blocked reader must be let go
        // before FAIL leaves the scope.
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            close(open(path.c_str(), O_WRONLY | O_NONBLOCK));  // releases a blocked reader
            reading.wait();
            FAIL() << path << " blocked";
        }
        EXPECT_EQ(reading.get(), std::make_pair(3, false)) << path;
    }
    // A write that replaced the path by renaming a new file over it would turn the FIFO or the
    // link into a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(device));
    EXPECT_TRUE(fs::is_character_file(device));
}

TEST_F(ProfileFile, SettingsFileLargerThanAnyIsNotRead) {
    Put("[S]\r\nK=1\r\n");
    fs::resize_file(m_path, fw::kMaxDataFileSize + 1);  // sparse: zeros after the entry
    // The report is taken and dropped here; its wording is checked in the next test.
    fw::SetProfileProblemReport([](const std::string&) {});
    EXPECT_EQ(fw::GetPrivateProfileInt("S", "K", 3, m_path), 3);
    EXPECT_FALSE(fw::WritePrivateProfileString("S", "K", "2", m_path));
    fw::SetProfileProblemReport(nullptr);
    // The unchanged size shows that the refused write did not truncate the file either.
    EXPECT_EQ(fs::file_size(m_path), fw::kMaxDataFileSize + 1);
}

// A settings file far beyond any real one (a few hundred bytes) is refused
// before it is read, and told once.
TEST_F(ProfileFile, ASettingsFileOfMegabytesIsRefusedAndToldOnce) {
    std::vector<std::string> told;
    fw::SetProfileProblemReport([&](const std::string& text) { told.push_back(text); });
    Put("[S]\r\nK=1\r\n");
    // One byte over the limit is enough. The entry at the start is still well-formed, so only the
    // size can be the reason for the default.
    fs::resize_file(m_path, fw::kMaxSettingsFileSize + 1);
    EXPECT_EQ(fw::GetPrivateProfileInt("S", "K", 3, m_path), 3);
    EXPECT_EQ(fw::GetPrivateProfileString("S", "K", "d", m_path), "d");
    EXPECT_FALSE(fw::WritePrivateProfileString("S", "K", "2", m_path));
    // The callback refers to the local vector, so it must be gone before the vector is.
    fw::SetProfileProblemReport(nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Файл настроек " + m_path + " слишком велик"), std::string::npos)
        << told[0];
    EXPECT_EQ(fs::file_size(m_path), fw::kMaxSettingsFileSize + 1);
}

TEST_F(ProfileFile, AFileThatCannotBeWrittenIsToldOnceWithTheSystemsReason) {
    std::vector<std::string> told;
    fw::SetProfileProblemReport([&](const std::string& text) { told.push_back(text); });
    // A path below a regular file fails with ENOTDIR whatever the user's rights, so the test also
    // works for root.
    std::ofstream(m_dir / "plain") << "x";
    const std::string path = (m_dir / "plain" / "talvik.INI").string();  // below a file
    EXPECT_FALSE(fw::WritePrivateProfileString("S", "K", "1", path));
    EXPECT_FALSE(fw::WritePrivateProfileString("S", "K", "2", path));
    fw::SetProfileProblemReport(nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Не удалось записать файл настроек " + path + ": " +
                           std::generic_category().message(ENOTDIR));
}

// Saved by an editor that marks UTF-8: the mark is no part of the first
// section's name, and stays where it is when the program writes.
TEST_F(ProfileFile, AByteOrderMarkBeforeTheFirstSectionIsSkipped) {
    Put("\xEF\xBB\xBF[Settings\\Log]\r\nFile=/tmp/a.csv\r\n");
    // If the mark were taken as text, the first line would not begin with a bracket and the
    // section would not be found.
    EXPECT_EQ(fw::GetPrivateProfileString("Settings\\Log", "File", "", m_path), "/tmp/a.csv");
    ASSERT_TRUE(fw::WritePrivateProfileString("Settings\\Log", "LogWindow", "1", m_path));
    EXPECT_EQ(Bytes(), "\xEF\xBB\xBF[Settings\\Log]\r\nFile=/tmp/a.csv\r\nLogWindow=1\r\n");
}

// A path typed in a UTF-8 editor reads as typed; a file from Windows, in
// Windows-1251, as before; what the program writes stays Windows-1251.
TEST_F(ProfileFile, AValueInUtf8IsTakenAsUtf8) {
    // The two encodings stand side by side in one file, so the choice cannot be made once for the
    // whole file.
    Put("[Settings\\Log]\r\nFile=/home/user/журнал.csv\r\nOld=" + W("/home/user/журнал.csv") +
        "\r\n");
    EXPECT_EQ(fw::GetPrivateProfileString("Settings\\Log", "File", "", m_path),
              "/home/user/журнал.csv");
    EXPECT_EQ(fw::GetPrivateProfileString("Settings\\Log", "Old", "", m_path),
              "/home/user/журнал.csv");
    ASSERT_TRUE(fw::WritePrivateProfileString("Settings\\Log", "New", "журнал", m_path));
    EXPECT_NE(Bytes().find("New=" + W("журнал") + "\r\n"), std::string::npos);
}

TEST_F(ProfileFile, FailedWriteLeavesTheOldFileWhole) {
    // The write fails half-way: the file may grow to no more than a few
    // bytes, so the new content cannot be written out.
    std::string big = "[S]\r\n";
    for (int i = 0; i < 200; ++i) big += "Key" + std::to_string(i) + "=value\r\n";
    Put(big);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default; once it is
    // ignored, the write call fails with an error instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so an ordinary user can raise it again. The 200 entries take
    // far more than 64 bytes, so the new content cannot fit.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = fw::WritePrivateProfileString("S", "Key0", "changed", m_path);
    // The limit holds for the whole process, so it is lifted before any check could print to a
    // file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(Bytes(), big);
    EXPECT_EQ(FilesInFolder(), 1u);  // the partial temporary file is gone
}

// root may write into any folder, so the write is tried by a child process
// with the rights of an ordinary user.
TEST_F(ProfileFile, ReadOnlyFolderLeavesTheOldFileUntouched) {
    Put("[S]\r\nK=old\r\n");
    // Read and search rights also go to group and others, because the child may no longer be the
    // folder's owner. Nobody has the right to write, which creating or renaming a file there
    // needs.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    const pid_t child = fork();
    if (child == 0) {
        // The group is changed first: after setuid has given up root, setgid would be refused.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        // The exit code carries the result to the parent: 0 for a refused write, 1 for a write
        // that went through, 2 when the rights could not be given up. _exit skips the exit
        // handlers and buffered output copied from the parent.
        _exit(fw::WritePrivateProfileString("S", "K", "new", m_path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(m_dir, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was not refused";
    EXPECT_EQ(Bytes(), "[S]\r\nK=old\r\n");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ProfileFile, UnreadableFileIsNotReplaced) {
    fs::create_directory(m_path);  // the name is taken by a folder
    EXPECT_FALSE(fw::WritePrivateProfileString("S", "K", "v", m_path));
    EXPECT_TRUE(fs::is_directory(m_path));
    EXPECT_EQ(fw::GetPrivateProfileInt("S", "K", 3, m_path), 3);
}

TEST_F(ProfileFile, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each write reads the file, changes one line and puts the whole back, so two that
            // overlapped without a lock would lose a key. All 100 keys must be there afterwards;
            // the default -1 is not among the values 0 to 24.
            for (int i = 0; i < 25; ++i)
                fw::WritePrivateProfileString("S",
                                              "T" + std::to_string(t) + "_" + std::to_string(i),
                                              std::to_string(i), m_path);
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(fw::GetPrivateProfileInt(
                          "S", "T" + std::to_string(t) + "_" + std::to_string(i), -1, m_path),
                      i);
}

TEST(ProfilePath, FollowsTheXdgRules) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // The values are copied at once, because a later setenv may invalidate what getenv returned.
    // After that the pointers serve only to tell whether the variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("HOME", "/home/op", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(fw::DefaultProfilePath("talvik"), "/tmp/cfg/talvik.INI");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
    EXPECT_EQ(fw::DefaultProfilePath("talvik"), "/home/op/.config/talvik.INI");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(fw::DefaultProfilePath("talvik"), "/home/op/.config/talvik.INI");

    // The variable was removed just above, so nothing needs doing if it was unset before; HOME
    // still holds the test's value and needs the else branch.
    if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(ProfileInt, LeadingBlanksSignDigits) {
    struct Case {
        const char* text;
        int value;
    };
    // One sign is accepted, so --1 stops at the second one and gives 0. Leading zeros do not mean
    // octal.
    const Case cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0},    {"  42", 42}, {"\t-3", -3},
                          {"+", 0},      {"-", 0},   {"--1", 0}, {"1 2", 1},   {"007", 7}};
    for (const Case& c : cases) EXPECT_EQ(fw::ParseProfileInt(c.text), c.value) << c.text;
}

}  // namespace
