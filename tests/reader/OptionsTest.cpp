// The reader's command line: what each option sets and which lines are refused.
#include "reader/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using reader::Options;
using reader::ParseOptions;

TEST(ReaderOptions, EveryOptionIsTaken) {
    Options o;
    std::string error;
    // Both spellings of a value are mixed here, --base b.dat and --ini=s.ini. The repeated --node
    // adds to the list in the order given instead of replacing the first name.
    ASSERT_TRUE(ParseOptions(
        {"--base", "b.dat", "--ini=s.ini", "--node", "Котельная", "--node", "Насосная", "--device",
         "Первый", "--out", "reports", "--jobs", "8", "--compare", "--quiet"},
        o, error))
        << error;
    EXPECT_EQ(o.basePath, "b.dat");
    EXPECT_EQ(o.iniPath, "s.ini");
    EXPECT_EQ(o.nodes, (std::vector<std::string>{"Котельная", "Насосная"}));
    EXPECT_EQ(o.devices, std::vector<std::string>{"Первый"});
    EXPECT_EQ(o.outDir, "reports");
    EXPECT_EQ(o.jobs, 8);
    EXPECT_TRUE(o.compare);
    EXPECT_TRUE(o.quiet);
    EXPECT_FALSE(o.all);
}

TEST(ReaderOptions, DefaultsWithAll) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--all"}, o, error)) << error;
    EXPECT_TRUE(o.all);
    // Only --all was given, so 4 jobs and the current folder are the parser's own defaults.
    EXPECT_EQ(o.jobs, 4);
    EXPECT_EQ(o.outDir, ".");
    EXPECT_TRUE(o.basePath.empty());
    EXPECT_TRUE(o.iniPath.empty());
}

TEST(ReaderOptions, HelpAndVersionNeedNoChoice) {
    // Either option passes alone, although an empty line is refused for choosing no meters.
    for (const char* option : {"--help", "--version"}) {
        Options o;
        std::string error;
        EXPECT_TRUE(ParseOptions({option}, o, error)) << option;
    }
    // With position 0, rfind can match only at the very start, so this checks the prefix and
    // leaves the rest of the text open.
    EXPECT_EQ(reader::VersionText().rfind("talvik-read ", 0), 0u);
}

struct BadLine {
    std::vector<std::string> args;
    const char* error;
};

class ReaderBadOptions : public ::testing::TestWithParam<BadLine> {};

TEST_P(ReaderBadOptions, AreRefusedWithTheirReason) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions(GetParam().args, o, error));
    // The whole message is compared, so rewording an error in the parser fails here.
    EXPECT_EQ(error, GetParam().error);
}

// Zero falls just below the range 1 to 256, and 4x shows that digits followed by a letter are
// refused instead of being read as 4. An empty value after = gets the same message as a missing
// one.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReaderBadOptions,
    ::testing::Values(BadLine{{}, "выберите приборы: --node ИМЯ или --all"},
                      BadLine{
                          {"--device", "A"},
                          "--device выбирает среди приборов узлов: добавьте --node ИМЯ или --all"},
                      BadLine{{"--all", "--jobs", "0"}, "--jobs: нужно число от 1 до 256: 0"},
                      BadLine{{"--all", "--jobs", "4x"}, "--jobs: нужно число от 1 до 256: 4x"},
                      BadLine{{"--all", "--node"}, "--node: нужно значение"},
                      BadLine{{"--all", "--out="}, "--out: нужно значение"},
                      BadLine{{"--all=yes"}, "--all: значение не нужно"},
                      BadLine{{"--all", "-x"}, "неизвестный параметр: -x"}));

}  // namespace
