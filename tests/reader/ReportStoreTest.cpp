// The reports' folder: safe names, the order of report names, writing, and
// the value lines a comparison looks at.
#include "reader/ReportStore.h"

#include "base/Cp1251.h"
#include "params/ParamCatalogue.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include <fstream>
#include <iterator>

namespace {

using namespace reader;
namespace fs = std::filesystem;

struct NameCase {
    const char* name;
    const char* safe;
};

class ReaderSafeName : public ::testing::TestWithParam<NameCase> {};

// The result is used as one path component, so it must not be empty, hold a separator or be "." or
// "..".
TEST_P(ReaderSafeName, IsOneHarmlessFolderName) {
    EXPECT_EQ(SafeFileName(GetParam().name), GetParam().safe);
}

// Separators and control characters become one "_" each, and a pair of dots becomes two. Pairs are
// taken from the left, so "v1...2" gives "v1__.2" with the third dot kept, and "../../etc" gives 2
// + 1 + 2 + 1 = 6 underscores before "etc". A single dot and an empty name both give "_".
INSTANTIATE_TEST_SUITE_P(Names, ReaderSafeName,
                         ::testing::Values(NameCase{"Котельная №2", "Котельная №2"},
                                           NameCase{"ТП 1/2", "ТП 1_2"}, NameCase{"a\\b", "a_b"},
                                           NameCase{"..", "__"}, NameCase{"../../etc", "______etc"},
                                           NameCase{"v1...2", "v1__.2"}, NameCase{".", "_"},
                                           NameCase{"", "_"},
                                           NameCase{"tab\there\x7F", "tab_here_"}));

TEST(ReaderReportNames, StampsAndRepeatsOrderTheReports) {
    // The fields go day, month, year, then the time; the stamp puts the year first so that
    // comparing stamps as text compares times.
    EXPECT_EQ(StampText({5, 3, 2024, 7, 8, 9}), "20240305-070809");
    EXPECT_EQ(ReportKeyOf("20240305-070809.txt"), (ReportKey{"20240305-070809", 1}));
    EXPECT_EQ(ReportKeyOf("20240305-070809-12.txt"), (ReportKey{"20240305-070809", 12}));
    // "-1" is refused because the first report of a second has no suffix and already stands for
    // repeat 1; two names must not give one key. The third name has a date of seven digits.
    for (const char* other : {"summary.csv", "20240305-070809.TXT", "2024030-070809.txt",
                              "20240305-070809-1.txt", "20240305-070809-x.txt", "notes.txt"})
        EXPECT_FALSE(ReportKeyOf(other)) << other;
    // Plain name order would be wrong here and in the next line: '-' sorts before '.', which puts
    // "-2.txt" ahead of the first report, and "-10" sorts before "-9". The key compares the repeat
    // as a number, after the stamp.
    EXPECT_LT(*ReportKeyOf("20240305-070809.txt"), *ReportKeyOf("20240305-070809-2.txt"));
    EXPECT_LT(*ReportKeyOf("20240305-070809-9.txt"), *ReportKeyOf("20240305-070809-10.txt"));
    EXPECT_LT(*ReportKeyOf("20240305-070809-9.txt"), *ReportKeyOf("20240305-070810.txt"));
}

// Raw bytes, to check the encoding on disk; ReadReport converts the text back and would hide it.
std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ReaderReportFiles, WrittenInWindows1251UnderNewNamesAndTheNewestFound) {
    testsupport::TempFolder out;
    const fs::path folder = MeterFolder(out.Path(), 3, "Узел/1", 2, "..");
    // The number in front keeps meters apart, and the name is made harmless after it: ".." becomes
    // "__", so device 2 gets "2_" + "__".
    EXPECT_EQ(folder, out.Path() / "3_Узел_1" / "2___");
    EXPECT_FALSE(NewestReport(folder));

    const WrittenReport first = WriteReport(folder, "20240305-070809", "ПРИБОР: А\r\n");
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.path, folder / "20240305-070809.txt");
    // One byte for each Cyrillic letter, with the line end unchanged.
    EXPECT_EQ(FileBytes(first.path), "\xCF\xD0\xC8\xC1\xCE\xD0: \xC0\r\n");
    const WrittenReport second = WriteReport(folder, "20240305-070809", "2");
    ASSERT_TRUE(second.ok);
    // The stamp is taken, so the second report gets "-2" and the first one stays as it was.
    EXPECT_EQ(second.path, folder / "20240305-070809-2.txt");
    // By plain name this file would come last, as letters sort after digits; the newest report
    // must be chosen among valid report names.
    std::ofstream(folder / "notes.txt") << "not a report";
    EXPECT_EQ(NewestReport(folder), second.path);
    EXPECT_EQ(ReadReport(first.path), "ПРИБОР: А\r\n");
}

// Names the base allows twice, or that become one file name: each meter's
// folder is its own all the same.
TEST(ReaderReportFiles, MetersWithCollidingNamesGetFoldersOfTheirOwn) {
    testsupport::TempFolder out;
    const fs::path folders[] = {
        MeterFolder(out.Path(), 1, "Котельная", 1, "Ввод"),
        MeterFolder(out.Path(), 2, "Котельная", 1, "Ввод"),
        MeterFolder(out.Path(), 3, "a/b", 1, "Ввод"),
        MeterFolder(out.Path(), 4, "a_b", 1, "Ввод"),
        MeterFolder(out.Path(), 4, "a_b", 2, "Ввод"),
    };
    // Compares every pair once. "a/b" and "a_b" have the same harmless name, so the node number
    // alone separates them; the last two differ just in the device number.
    for (std::size_t i = 0; i < std::size(folders); ++i)
        for (std::size_t j = i + 1; j < std::size(folders); ++j)
            EXPECT_NE(folders[i], folders[j]) << i << " " << j;
}

// Reports of one second written at once from many threads into one folder:
// every one is kept under a name of its own.
TEST(ReaderReportFiles, WritersAtOnceNeverReplaceEachOthersReport) {
    testsupport::TempFolder out;
    constexpr int kWriters = 8;
    // Sized before the threads start: each thread assigns its own element, so no lock is needed
    // and nothing is moved while they run.
    std::vector<WrittenReport> written(kWriters);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i)
        threads.emplace_back([&, i] {
            written[i] = WriteReport(out.Path(), "20240305-070809", "report " + std::to_string(i));
        });
    for (std::thread& t : threads) t.join();
    std::set<fs::path> names;
    for (int i = 0; i < kWriters; ++i) {
        ASSERT_TRUE(written[i].ok) << written[i].error;
        names.insert(written[i].path);
        // A distinct name is not enough; the text must be that writer's own, which rules out two
        // writers sharing a file.
        EXPECT_EQ(ReadReport(written[i].path), "report " + std::to_string(i));
    }
    EXPECT_EQ(names.size(), std::size_t(kWriters));
    std::size_t files = 0;
    // Counts all regular files, not just reports, so anything left over from writing would raise
    // the number above 8.
    for (const auto& entry : fs::directory_iterator(out.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, std::size_t(kWriters)) << "no temporary file left";
}

TEST(ReaderReportFiles, AFolderThatCannotBeMadeIsTold) {
    testsupport::TempFolder out;
    // An ordinary file stands where a parent folder is needed, so the folder cannot be created
    // whatever the user's rights.
    std::ofstream(out.Path() / "file") << "x";
    const WrittenReport written = WriteReport(out.Path() / "file" / "sub", "20240305-070809", "x");
    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.error.empty());
}

// The `known` flags decide what the report shows, not the values: the indication is 0x1F in either
// case but is reported as unknown when its flag is 0.
report::ReportSource Source(uint16_t diameter, bool indicationKnown) {
    report::ReportSource source;
    source.nodeName = "Узел";
    source.deviceName = "Счетчик";
    source.snapshot.values.nominalDiameter = diameter;
    source.snapshot.known[params::kNominalDiameter] = 1;
    source.snapshot.values.calibAdc1 = 1234;
    source.snapshot.known[params::kCalibAdc1] = 1;
    source.snapshot.values.indication = 0x1F;
    source.snapshot.known[params::kIndication] = indicationKnown ? 1 : 0;
    return source;
}

std::string Report(const report::ReportSource& source) {
    std::string text;
    report::BuildConfigReport(text, source);
    return text;
}

TEST(ReaderCompare, ValueLinesOfTheReport) {
    const std::vector<ReportLine> lines = ValueLines(Report(Source(50, false)));
    const auto value = [&](const std::string& label) {
        for (const ReportLine& line : lines)
            if (line.label == label) return line.value;
        return std::string("<none>");
    };
    EXPECT_EQ(value("ДУ, мм"), "50");
    EXPECT_EQ(value("Вес импульса, л/имп"), "неизв.");
    EXPECT_EQ(value("U1"), "1234");
    EXPECT_EQ(value("Q1"), "неизв.");
    // An unknown mask is one summary line; a known one is split into a line for each item.
    EXPECT_EQ(value("Состав индикации"), "неизв.");
    EXPECT_EQ(value("Использование выходов"), "неизв.");
}

// Totals and running time change by themselves: readings, not changes.
TEST(ReaderCompare, ReadingsAreNoChanges) {
    report::ReportSource before = Source(50, true), after = Source(50, true);
    before.snapshot.values.totalPlus = 10;
    after.snapshot.values.totalPlus = 12.5;
    before.snapshot.values.operatingTime = 100;
    after.snapshot.values.operatingTime = 160;
    // The report's own time differs too, and must not count as a change.
    after.time.minute = 30;
    // Goes over pointers so that the flags are set in both sources and not in copies.
    for (report::ReportSource* s : {&before, &after}) {
        s->snapshot.known[params::kTotalPlus] = 1;
        s->snapshot.known[params::kOperatingTime] = 1;
    }
    const std::vector<ReportLine> lines = ValueLines(Report(after));
    int readings = 0;
    for (const ReportLine& line : lines) readings += line.reading ? 1 : 0;
    // V- and V are counted although their values are unknown: a line is a reading by its kind, not
    // by having a value.
    EXPECT_EQ(readings, 4) << "V+, V-, V and T";
    EXPECT_TRUE(CompareReports(Report(before), Report(after)).empty());
    // A setting that changes among the moving readings must still be found, and nothing else with
    // it.
    after.snapshot.values.nominalDiameter = 80;
    const std::vector<ChangedLine> changes = CompareReports(Report(before), Report(after));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].label, "ДУ, мм");
}

TEST(ReaderCompare, ChangedLinesOnly) {
    EXPECT_TRUE(CompareReports(Report(Source(50, true)), Report(Source(50, true))).empty());
    const std::vector<ChangedLine> changes =
        CompareReports(Report(Source(50, false)), Report(Source(80, true)));
    // One for the diameter, five for the items of 0x1F (five bits set) and one for the summary
    // line that disappeared.
    ASSERT_EQ(changes.size(), 7u);
    EXPECT_EQ(changes[0].label, "ДУ, мм");
    EXPECT_EQ(changes[0].oldValue, "50");
    EXPECT_EQ(changes[0].newValue, "80");
    // The indication became known: five new lines, the old summary line gone.
    EXPECT_EQ(changes[1].label, "G");
    // An empty old value means that the earlier report had no such line; an empty new value, as in
    // the last change, that the later one has none. Lines found just in the old report come after
    // the others.
    EXPECT_EQ(changes[1].oldValue, "");
    EXPECT_EQ(changes[1].newValue, "да");
    EXPECT_EQ(changes[6].label, "Состав индикации");
    EXPECT_EQ(changes[6].oldValue, "неизв.");
    EXPECT_EQ(changes[6].newValue, "");
}

}  // namespace
