// talvik-read's settings sets against emulated meters: a set saved from one
// meter and applied to another (the exact writes, each read back), compared
// afterwards; the refusals without the password; a dead meter among others;
// a read-back that catches a meter keeping its old value; the journal of
// writes, also when the program is killed mid-run; a firmware-15 meter that
// lacks most of the set; bad set and password files.
#include "tests/reader/ReaderProcess.h"
#include "tests/support/window/MainWindowHarness.h"

#include "base/Profile.h"
#include "exchange/ChannelSettings.h"
#include "writelog/WriteEntry.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;
using testsupport::EmulatorProcess;
using Values = std::vector<std::pair<int, std::string>>;

// The source meter's settings and another meter's, differing in 4, 40, 44, 39 and 48.
const Values kSource = {{4, "0.01"}, {40, "5"},  {41, "16"},  {43, "15"},
                        {44, "1"},   {39, "19"}, {48, "2064"}};
// The emulator holds parameters 4 and 44 in units 3.6 times larger than the set file and the
// report lines use: 0.02 here reads as 0.072 there, and 2 as 7.2. Parameters 39 and 48 are bit
// masks, decimal here and hexadecimal in the set, so 3 is 0x0003.
const Values kOther = {{4, "0.02"}, {40, "7"}, {41, "16"}, {43, "15"},
                       {44, "2"},   {39, "3"}, {48, "1"}};

// Password, firmware and extra emulator arguments are chained onto the returned options by the
// tests that need them.
EmulatorOptions Meter(const Values& values) {
    EmulatorOptions o;
    o.frozen = true;
    o.values = values;
    return o;
}

// Binary mode keeps "\r\n" as it is on disk, which the journal check at the end of the killed run
// relies on. A file that cannot be opened gives an empty string, not an error.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The meter's writes of settings (not the time stamp) and its reads, from
// its first such write on: "W4", "R4", ...
std::vector<std::string> WritesAndReadBacks(const EmulatorProcess& emu) {
    // Reads before the first write belong to the reader's comparison of the meter with the set;
    // dropping them leaves just the write and read-back pairs. The lists expected after a password
    // run begin with a setting, so the password must not appear in this log as a WRITE line.
    std::vector<std::string> events;
    for (const std::string& line : emu.LogLines()) {
        // rfind(prefix, 0) == 0 is a starts-with test. The number is what stands between the
        // prefix and the next space: in "WRITE 40 5" that space is at 8, so substr(6, 2) gives
        // "40" and the event is "W40".
        if (line.rfind("WRITE ", 0) == 0 && line.rfind("WRITE 179 ", 0) != 0)
            events.push_back("W" + line.substr(6, line.find(' ', 6) - 6));
        else if (line.rfind("read ", 0) == 0 && !events.empty())
            events.push_back("R" + line.substr(5, line.find(' ', 5) - 5));
    }
    return events;
}

class ReaderSet : public ::testing::Test, protected MainWindowHarness {
protected:
    void SetUp() override {
        UseRealTransport();
        fw::WriteProfileInt(kChannelSection, "NumOfTry", 1);
        fw::WriteProfileInt(kChannelSection, "ErrTimeout", 0);
        fw::WriteProfileInt(kChannelSection, "UseCalcHwTout", 0);
        fw::WriteProfileInt(kChannelSection, "HardwareTout", 1500);
        reader_ = (Folder() / "talvik-read").string();
        // copy_file fails with an exception when the target exists, so the program folder has to
        // be without a reader when the test starts. The journal is looked for in this same folder,
        // as writes.csv.
        fs::copy_file(TALVIK_READER_BINARY, reader_);
    }

    fs::path Folder() const { return ProgramFolder(); }
    fs::path Out() const { return Folder() / "out"; }
    std::string In(const std::string& name) const { return (Folder() / name).string(); }
    // Whether `text` holds the password anywhere but in the test folder's
    // name, whose random number may happen to contain its digits.
    bool ShowsPassword(std::string text, const std::string& password) const {
        const std::string folder = Folder().string();
        // Each pass shortens the text, so the loop ends, provided the folder name is not empty: an
        // empty one would be found at 0 and erase nothing for ever. `text` is taken by value
        // because it is cut up here.
        for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
            text.erase(at, folder.size());
        return text.find(password) != std::string::npos;
    }
    std::vector<std::string> Args(std::vector<std::string> args) const {
        // The whole prefix goes in with one insert, which keeps each option next to its value. The
        // test's own arguments follow it.
        args.insert(args.begin(), {"--ini", SettingsFile(), "--out", Out().string()});
        return args;
    }
    // Runs share one output folder, and summary.csv afterwards describes the latest run, so a test
    // has to check Summary() before it calls this again.
    readertest::ReaderResult Read(const std::vector<std::string>& args) {
        return readertest::RunReader(reader_, Args(args), Folder().string());
    }

    // The source meter in node "Образец", the others in "Объект" (devices 1, 2, ...).
    void WriteMeters(uint16_t source, const std::vector<uint16_t>& others) {
        std::vector<DemoDevice> devices;
        for (std::size_t i = 0; i < others.size(); ++i)
            devices.push_back({std::to_string(i + 1), "1", "127.0.0.1", std::to_string(others[i])});
        // The source node is written first, so with --all it is row 0 of the summary and the other
        // meters follow in the order of `others`.
        WriteBase(
            {{"Образец", "IP network(TCP)", "", {{"А", "1", "127.0.0.1", std::to_string(source)}}},
             {"Объект", "IP network(TCP)", "", devices}});
    }

    std::string PasswordFile(const std::string& text, mode_t mode) {
        const std::string path = In("password");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the mode changes. The mode is set by chmod, not at creation, so the umask has no
        // say in it. The same path is rewritten by every call; after a 0400 file an ordinary user
        // could not write the next one.
        std::ofstream(path) << text << "\n";
        ::chmod(path.c_str(), mode);
        return path;
    }

    // summary.csv rows as fields (no commas in these names).
    std::vector<std::vector<std::string>> Summary() {
        std::vector<std::vector<std::string>> rows;
        std::string text = FileText(Out() / "summary.csv");
        // Skips the header line. With no newline in the text, npos + 1 wraps to 0, the loop finds
        // nothing and the result is empty, so a test's at(0) throws instead of reading past the
        // end.
        std::size_t start = text.find('\n') + 1;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            // Starting with one empty field keeps empty columns in place: "a,,b" gives "a", "" and
            // "b". The fixed column numbers depend on that, since a meter that did not answer has
            // an empty set column.
            std::vector<std::string> fields(1);
            for (char c : text.substr(start, end - start))
                if (c == ',')
                    fields.emplace_back();
                else
                    fields.back() += c;
            rows.push_back(fields);
        }
        return rows;
    }

    // A journal that cannot be read fails the test here through the error text, but the entries
    // still go back to the caller, which checks their number before indexing.
    std::vector<writelog::WriteEntry> Journal() {
        std::string error;
        auto entries = writelog::ReadJournal(In("writes.csv"), error);
        EXPECT_EQ(error, "");
        return entries;
    }

    std::string reader_;
};

// Zero-based columns of summary.csv. They are independent: the first tells whether the meter was
// read, the second what came of the set, so "ok" can stand beside "mismatch".
constexpr std::size_t kResultColumn = 5;
constexpr std::size_t kSetColumn = 9;

TEST_F(ReaderSet, SavedFromOneMeterAppliedToAnotherThenEqual) {
    EmulatorProcess other;
    StartEmulator(Meter(kSource));
    std::string error;
    // This meter has a password of its own, which the apply run below has to supply from the file.
    ASSERT_TRUE(other.Start(Meter(kOther).Password(4321).Args({"--delay-ms", "40"}), &error))
        << error;
    WriteMeters(emulator.Port(), {other.Port()});

    const readertest::ReaderResult saved =
        Read({"--node", "Образец", "--save-set", In("site.tks")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string set = FileText(In("site.tks"));
    EXPECT_NE(set.find("node = Образец\ndevice = А\nfirmware = 21\n"), std::string::npos) << set;
    // The leading newline ties the match to parameter 4, as "44 = " also contains "4 = ". The
    // trailing space ends the number, so 0.0361 would not pass. The value is the meter's 0.01
    // times 3.6.
    EXPECT_NE(set.find("\n4 = 0.036 "), std::string::npos) << set;
    // 2064 is 2048 + 16, that is 0x0800 + 0x0010.
    EXPECT_NE(set.find("\n48 = 0x0810 "), std::string::npos) << set;
    EXPECT_EQ(Summary().at(0)[kSetColumn], "saved");
    EXPECT_EQ(emulator.CountLog("WRITE"), 0u);  // saving writes nothing

    EXPECT_NE(saved.out.find("Образец / А: набор сохранён в " + In("site.tks") + "\n"),
              std::string::npos)
        << saved.out;

    // A comparison that finds differences says so in its status, as a mismatch does.
    const readertest::ReaderResult before =
        Read({"--node", "Объект", "--compare-set", In("site.tks")});
    EXPECT_EQ(before.status, 1) << before.err;
    EXPECT_EQ(Summary().at(0)[kSetColumn], "mismatch");
    // The exchange itself succeeded; the differences show in the set column and in the exit status
    // alone.
    EXPECT_EQ(Summary().at(0)[kResultColumn], "ok");
    // The meter's present value is on the left of the arrow and the set's on the right, so the
    // line reads as the change that applying the set would make.
    EXPECT_NE(before.out.find("Объект / 1: 40 Время индикации параметра, с: 7 -> 5\n"),
              std::string::npos)
        << before.out;
    EXPECT_EQ(other.CountLog("WRITE"), 0u);

    const readertest::ReaderResult applied =
        Read({"--node", "Объект", "--apply-set", In("site.tks"), "--password-file",
              PasswordFile("4321", 0600)});
    ASSERT_EQ(applied.status, 0) << applied.err << applied.out;
    EXPECT_EQ(Summary().at(0)[kSetColumn], "applied");
    EXPECT_NE(applied.out.find("Объект / 1: 40 Время индикации параметра, с: 7 -> 5: "
                               "записано и подтверждено\n"),
              std::string::npos)
        << applied.out;
    // A mask is reported bit by bit: 3 and 19 differ in the bit worth 16 alone, which is this one
    // item going from off to on.
    EXPECT_NE(applied.out.find("Объект / 1: 39 Состав индикации: Время наработки (ч): нет -> да"),
              std::string::npos);
    // Exactly the differing writes, in the set's order, each read back at once.
    EXPECT_EQ(WritesAndReadBacks(other),
              (std::vector<std::string>{"W4", "R4", "W40", "R40", "W44", "R44", "W39", "R39", "W48",
                                        "R48"}));
    // Each write went through the write path: a time stamp before it (firmware 21),
    // the password's write too.
    EXPECT_EQ(other.CountLog("WRITE 179 "), 6u);
    // One grant serves all five writes; the password is not sent again for each.
    EXPECT_EQ(other.CountLog("ACCESS granted"), 1u);
    auto state = other.State();
    // The emulator's state is in its own units, so this checks what really reached the meter, not
    // the reader's account of it.
    EXPECT_EQ(state["40"], "5");
    EXPECT_EQ(state["48"], "2064");

    const auto journal = Journal();
    ASSERT_EQ(journal.size(), 6u);  // the password, then the five settings
    EXPECT_EQ(journal[0].parameter, "176");
    // The journal records that the password was sent, with its value masked.
    EXPECT_EQ(journal[0].newValue, "***");
    // Journal values are in the units of the set file, not the meter's: 0.02 is logged as 0.072
    // and 19 as 0x0013.
    const std::vector<std::vector<std::string>> expected = {{"4", "0.072", "0.036"},
                                                            {"40", "7", "5"},
                                                            {"44", "7.2", "3.6"},
                                                            {"39", "0x0003", "0x0013"},
                                                            {"48", "0x0001", "0x0810"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Entry 0 is the password, so setting i is entry i + 1.
        const writelog::WriteEntry& e = journal[i + 1];
        EXPECT_EQ(std::vector<std::string>({e.parameter, e.oldValue, e.newValue}), expected[i]);
        EXPECT_EQ(e.result, "записано");
        EXPECT_EQ(e.program, "talvik-read");
        EXPECT_EQ(e.Meter(), "Объект / 1");
    }
    EXPECT_FALSE(ShowsPassword(FileText(In("writes.csv")), "4321"));  // no password in it
    EXPECT_FALSE(ShowsPassword(applied.out, "4321"));
    EXPECT_FALSE(ShowsPassword(applied.err, "4321"));

    const readertest::ReaderResult compared =
        Read({"--node", "Объект", "--compare-set", In("site.tks")});
    // The full circle: values converted for the file, converted back for writing and read again
    // compare equal, so no rounding remains as a false difference. An equal meter prints nothing.
    EXPECT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(compared.out, "");
    EXPECT_EQ(Summary().at(0)[kSetColumn], "equal");
}

TEST_F(ReaderSet, WithoutThePasswordTheFirstRefusalStopsTheRest) {
    StartEmulator(Meter(kOther));
    WriteIpBase("IP network(TCP)", emulator.Port());
    // All three values differ from the meter's, so three writes would be due if the first were not
    // refused.
    std::ofstream(In("site.tks")) << "format = 1\n4 = 0.036\n40 = 5\n44 = 3.6\n";

    const readertest::ReaderResult r = Read({"--all", "--apply-set", In("site.tks")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Summary().at(0)[kSetColumn], "refused");
    EXPECT_EQ(emulator.CountLog("ACCESS denied: write of 4 without access"), 1u);
    EXPECT_EQ(emulator.CountLog("ACCESS denied"), 1u);  // nothing further was tried
    EXPECT_EQ(emulator.CountLog("WRITE 40"), 0u);
    // A parameter that was not tried after the refusal is still listed with the reason, so the
    // output accounts for the whole set.
    EXPECT_NE(r.out.find("40 Время индикации параметра, с: 7 -> 5: не записано (нет прав доступа)"),
              std::string::npos)
        << r.out;
    const auto journal = Journal();
    // The refused attempt is journalled, since it was sent to the meter; those given up afterwards
    // are not. There is no password entry because none was supplied.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].parameter, "4");
    EXPECT_EQ(journal[0].result.rfind("отказ: код 6", 0), 0u) << journal[0].result;
}

TEST_F(ReaderSet, SeveralMetersWithADeadOneAndADryRun) {
    EmulatorProcess second;
    StartEmulator(Meter(kSource));
    std::string error;
    ASSERT_TRUE(second.Start(Meter(kOther), &error)) << error;
    EmulatorProcess gone;
    ASSERT_TRUE(gone.Start(Meter(kOther), &error)) << error;
    // A port that an emulator has just held and given up: the address is valid, but nobody answers
    // there.
    const uint16_t deadPort = gone.Port();
    gone.Stop();
    WriteMeters(emulator.Port(), {second.Port(), deadPort});
    // The source meter already holds both values (39 is 19, or 0x0013); the second meter differs
    // in both.
    std::ofstream(In("site.tks")) << "format = 1\n40 = 5\n39 = 0x0013\n";

    const readertest::ReaderResult dry =
        Read({"--all", "--apply-set", In("site.tks"), "--dry-run"});
    EXPECT_EQ(dry.status, 1) << dry.err;  // the dead meter
    // A meter that equals the set adds no line even in a dry run.
    EXPECT_EQ(dry.out.find("Образец"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("Объект / 1: 40 Время индикации параметра, с: 7 -> 5: было бы записано"),
              std::string::npos)
        << dry.out;
    EXPECT_EQ(second.CountLog("WRITE"), 0u);
    // A dry run reports the state it found, so the column has the same word as after a comparison.
    EXPECT_EQ(Summary().at(1)[kSetColumn], "mismatch");

    // Mode 0400 is accepted as well as 0600: what counts is that others have no access, not that
    // the owner can write.
    const readertest::ReaderResult r =
        Read({"--all", "--apply-set", In("site.tks"), "--password-file", PasswordFile("12", 0400)});
    EXPECT_EQ(r.status, 1) << r.err;
    const auto rows = Summary();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][kResultColumn], "ok");
    EXPECT_EQ(rows[0][kSetColumn], "equal");
    EXPECT_EQ(rows[1][kResultColumn], "ok");
    EXPECT_EQ(rows[1][kSetColumn], "applied");
    // The dead meter fails in its own row with nothing in the set column, and the meters before it
    // are finished normally.
    EXPECT_NE(rows[2][kResultColumn], "ok");
    EXPECT_EQ(rows[2][kSetColumn], "");
    // The order is the set's, not numerical: 40 comes before 39.
    EXPECT_EQ(WritesAndReadBacks(second), (std::vector<std::string>{"W40", "R40", "W39", "R39"}));
    EXPECT_EQ(emulator.CountLog("WRITE 40"), 0u);  // the equal meter is left alone
}

TEST_F(ReaderSet, TheReadBackCatchesAMeterThatKeepsItsValue) {
    // With --revert the emulator accepts the write of 40 without an error but keeps 7, so nothing
    // except reading the value back can show it.
    StartEmulator(Meter(kOther).Args({"--revert", "40"}));
    WriteIpBase("IP network(TCP)", emulator.Port());
    std::ofstream(In("site.tks")) << "format = 1\n4 = 0.036\n40 = 5\n";
    const readertest::ReaderResult r =
        Read({"--all", "--apply-set", In("site.tks"), "--password-file", PasswordFile("12", 0600)});
    EXPECT_EQ(r.status, 1) << r.err;
    // One value that did not hold makes the whole meter a mismatch, although parameter 4 was
    // written and confirmed.
    EXPECT_EQ(Summary().at(0)[kSetColumn], "mismatch");
    EXPECT_NE(
        r.out.find("4 Зона нечувствительности, м³/ч: 0.072 -> 0.036: записано и подтверждено"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("40 Время индикации параметра, с: 7 -> 5: записано, но прочитано другое "
                         "(прочитано 7)"),
              std::string::npos)
        << r.out;
    // Makes sure that the failure above came from the emulator's revert and not from a write that
    // was left out.
    EXPECT_EQ(emulator.CountLog("REVERT 40"), 1u);
}

TEST_F(ReaderSet, TheJournalKeepsEveryWriteWhenTheProgramIsKilled) {
    // The delay stretches each exchange, so that the kill lands while the run is still going on.
    StartEmulator(Meter(kOther).Args({"--delay-ms", "150"}));
    WriteIpBase("IP network(TCP)", emulator.Port());
    std::ofstream(In("site.tks")) << "format = 1\n4 = 0.036\n40 = 5\n44 = 3.6\n39 = 0x0013\n";
    readertest::ReaderProcess process;
    ASSERT_TRUE(process.Start(
        reader_,
        Args({"--all", "--apply-set", In("site.tks"), "--password-file", PasswordFile("12", 0600)}),
        Folder().string()));
    // 44 is the third of four settings, so finished writes exist by now and the run is not over.
    // The space after the number keeps the match to that parameter.
    ASSERT_TRUE(emulator.WaitForLog("WRITE 44 ", std::chrono::seconds(30)));
    process.Kill();
    // The process must be gone before the journal is read, or it could still be adding to it.
    process.Wait();

    // Every write the meter took before the kill has its whole line, in
    // order; the one in flight may lack it.
    const auto journal = Journal();
    const std::vector<std::string> events = WritesAndReadBacks(emulator);
    std::vector<std::string> taken;
    for (const std::string& e : events)
        if (e[0] == 'W') taken.push_back(e.substr(1));
    // The password entry plus every write taken except the last: with 4, 40 and 44 in the
    // emulator's log at least three entries are needed, the password, 4 and 40. Adding 1 before
    // subtracting keeps the unsigned sum from wrapping when nothing was taken.
    ASSERT_GE(journal.size(), 1u + taken.size() - 1);  // the password first
    EXPECT_EQ(journal[0].parameter, "176");
    const std::vector<std::vector<std::string>> expected = {{"4", "0.072", "0.036"},
                                                            {"40", "7", "5"},
                                                            {"44", "7.2", "3.6"},
                                                            {"39", "0x0003", "0x0013"}};
    for (std::size_t i = 1; i < journal.size(); ++i) {
        // at() throws if the journal has more settings than the meter took, so an entry for a
        // write that never arrived fails the test too.
        EXPECT_EQ(journal[i].parameter, taken.at(i - 1));
        EXPECT_EQ(std::vector<std::string>(
                      {journal[i].parameter, journal[i].oldValue, journal[i].newValue}),
                  expected.at(i - 1));
    }
    const std::string text = FileText(In("writes.csv"));
    // The last line is complete: a kill must not leave half an entry at the end of the file.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// A firmware-15 meter has the dead zone alone among the set's parameters:
// its saved set holds just that; a whole set compared with it or applied to
// it names the others as not on this meter and never asks for or writes them.
TEST_F(ReaderSet, AFirmware15MeterTakesTheParametersItHasAndNamesTheOthers) {
    StartEmulator(Meter({{4, "0.02"}}).Firmware(15));
    WriteIpBase("IP network(TCP)", emulator.Port());

    const readertest::ReaderResult saved = Read({"--all", "--save-set", In("own.tks")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    // The missing parameters are named in the set's order, and leaving them out is no error: the
    // status is 0.
    EXPECT_NE(saved.out.find(": набор сохранён в " + In("own.tks") +
                             ", без параметров 40, 41, 43, 44, 39, 48: нет в этом приборе (ПО "
                             "15)\n"),
              std::string::npos)
        << saved.out;
    const std::string own = FileText(In("own.tks"));
    // 14 is the length of "firmware = 15" with its newline, so 150 would not pass.
    EXPECT_EQ(own.substr(own.find("firmware")).substr(0, 14), "firmware = 15\n") << own;
    // Compares everything from parameter 4 to the end of the file, which proves that no other
    // parameter follows it.
    EXPECT_EQ(own.substr(own.find("\n4 = ")),
              "\n4 = 0.072        # Зона нечувствительности, м³/ч\n");
    EXPECT_EQ(Summary().at(0)[kSetColumn], "saved");

    // Parameter 4 equals the meter's 0.02 times 3.6; the other three do not exist on this
    // firmware.
    const std::string whole = "format = 1\n4 = 0.072\n40 = 5\n39 = 0x0013\n48 = 0x0810\n";
    std::ofstream(In("site.tks")) << whole;
    const readertest::ReaderResult equal = Read({"--all", "--compare-set", In("site.tks")});
    // Parameters the meter lacks do not count as differences: one equal value and three skipped
    // ones still give status 0 and "equal".
    EXPECT_EQ(equal.status, 0) << equal.err;
    EXPECT_EQ(Summary().at(0)[kSetColumn], "equal");
    EXPECT_NE(equal.out.find(": 40 Время индикации параметра, с: нет в этом приборе (ПО 15), не "
                             "сравнивается\n"),
              std::string::npos)
        << equal.out;
    EXPECT_NE(equal.out.find(": 48 Режимы использования выходов: нет в этом приборе (ПО 15)"),
              std::string::npos);
    // The arrow appears in difference lines, so its absence shows that the skipped parameters were
    // not printed as changes.
    EXPECT_EQ(equal.out.find(" -> "), std::string::npos) << equal.out;

    // Now the one parameter the meter has differs as well, so the next runs have both a real
    // difference and skipped parameters.
    std::ofstream(In("site.tks")) << "format = 1\n4 = 0.036\n40 = 5\n39 = 0x0013\n";
    const readertest::ReaderResult differs = Read({"--all", "--compare-set", In("site.tks")});
    EXPECT_EQ(differs.status, 1) << differs.err;
    EXPECT_EQ(Summary().at(0)[kSetColumn], "mismatch");
    EXPECT_NE(differs.out.find(": 4 Зона нечувствительности, м³/ч: 0.072 -> 0.036\n"),
              std::string::npos)
        << differs.out;

    // A dry run is a comparison too: what would be written, and status 1.
    const readertest::ReaderResult dry =
        Read({"--all", "--apply-set", In("site.tks"), "--dry-run"});
    EXPECT_EQ(dry.status, 1) << dry.err;
    EXPECT_NE(dry.out.find(": 4 Зона нечувствительности, м³/ч: 0.072 -> 0.036: было бы записано\n"),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find(": 40 Время индикации параметра, с: нет в этом приборе (ПО 15), не "
                           "сравнивается\n"),
              std::string::npos)
        << dry.out;
    // Covers all the runs so far: saving, comparing and the dry run leave the meter unwritten.
    EXPECT_EQ(emulator.CountLog("WRITE"), 0u);

    const readertest::ReaderResult applied =
        Read({"--all", "--apply-set", In("site.tks"), "--password-file", PasswordFile("12", 0600)});
    EXPECT_EQ(applied.status, 0) << applied.err << applied.out;
    // A set counts as applied when everything the meter has was written and confirmed; the skipped
    // parameters do not lower the status.
    EXPECT_EQ(Summary().at(0)[kSetColumn], "applied");
    EXPECT_NE(applied.out.find(": 4 Зона нечувствительности, м³/ч: 0.072 -> 0.036: записано и "
                               "подтверждено\n"),
              std::string::npos)
        << applied.out;
    EXPECT_NE(applied.out.find(": 39 Состав индикации: нет в этом приборе (ПО 15), не "
                               "записывается\n"),
              std::string::npos)
        << applied.out;
    EXPECT_EQ(WritesAndReadBacks(emulator), (std::vector<std::string>{"W4", "R4"}));
    // The emulator would log a request for a parameter it does not have, so zero shows that the
    // reader decides by firmware and does not find out by asking.
    EXPECT_EQ(emulator.CountLog("unknown parameter"), 0u);
    EXPECT_EQ(emulator.CountLog("WRITE 179 "), 0u);  // no time stamp before version 21
    const auto journal = Journal();
    ASSERT_EQ(journal.size(), 2u);  // the password, then the dead zone
    EXPECT_EQ(journal[1].parameter, "4");
    EXPECT_EQ(journal[1].firmware, "15");
}

// `message` is a part of the error text to be found in stderr, not the whole of it; `what` names
// the case in a failure.
struct BadInput {
    const char* what;
    std::string setText;  // empty: no set file written
    std::vector<std::string> args;
    std::string message;
};

TEST_F(ReaderSet, BadSetFilesAndOptionsAreRefusedBeforeAnyExchange) {
    StartEmulator(Meter(kOther));
    // The same emulator is entered twice, which makes two meters in the base; the case with one
    // set for two meters needs that.
    WriteMeters(emulator.Port(), {emulator.Port()});
    const std::string set = In("bad.tks");
    const BadInput cases[] = {
        {"unknown format",
         "format = 9\n40 = 5\n",
         {"--all", "--compare-set", set},
         "файл набора " + set + ": строка 1: неизвестная версия формата набора: 9"},
        {"the network address",
         "format = 1\n40 = 5\n7 = 3\n",
         {"--all", "--apply-set", set},
         ": строка 3: параметр 7 не входит в набор настроек"},
        {"a refused value",
         "# x\nformat = 1\n\n40 = 300\n",
         {"--all", "--apply-set", set},
         ": строка 4: параметр 40: время индикации должно быть от 0 до 255 с"},
        {"a missing file", "", {"--all", "--compare-set", In("none.tks")}, ": файл не найден"},
        {"two meters for one set",
         "",
         {"--all", "--save-set", In("new.tks")},
         "--save-set сохраняет набор одного прибора, а выбрано приборов: 2"},
        {"dry run alone", "", {"--all", "--dry-run"}, "--dry-run применяется только с --apply-set"},
        {"two set actions",
         "",
         {"--all", "--compare-set", set, "--apply-set", set},
         "исключают друг друга"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a case with no text would find the previous case's file. The last case
        // relies on it: its set file is absent, yet the clash of options is what must be reported.
        fs::remove(set);
        if (!c.setText.empty()) std::ofstream(set) << c.setText;
        const readertest::ReaderResult r = Read(c.args);
        // Status 2 stands for input refused before any work, apart from 1, which the other tests
        // get for a mismatch or a failed meter.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A password file others may read is refused, and its text is never shown.
    std::ofstream(set) << "format = 1\n40 = 5\n";
    const readertest::ReaderResult open =
        Read({"--all", "--apply-set", set, "--password-file", PasswordFile("987", 0644)});
    EXPECT_EQ(open.status, 2);
    EXPECT_NE(
        open.err.find("файл пароля " + In("password") + ": его могут читать или изменять другие"),
        std::string::npos)
        << open.err;
    EXPECT_FALSE(ShowsPassword(open.err, "987"));
    // The mode is right this time, so the check gets as far as the text; the message may not quote
    // the line, which would reveal the digits.
    const readertest::ReaderResult letters =
        Read({"--all", "--apply-set", set, "--password-file", PasswordFile("x987", 0600)});
    EXPECT_EQ(letters.status, 2);
    EXPECT_FALSE(ShowsPassword(letters.err, "987")) << letters.err;
    EXPECT_NE(letters.err.find("первая строка не пароль прибора"), std::string::npos)
        << letters.err;
    // Holds for every case above: the emulator received nothing, and the journal was not even
    // created.
    EXPECT_EQ(emulator.CountLog("RX "), 0u);
    EXPECT_FALSE(fs::exists(In("writes.csv")));
}

}  // namespace
