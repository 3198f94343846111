// "Сохранить как...": the save dialog, the file's bytes, the remembered
// folder, cancel and write failures.
#include "base/Cp1251.h"
#include "base/SystemError.h"
#include "framework/MessageBox.h"
#include "report/SaveReport.h"
#include "tests/exchange/RecordingEngine.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

namespace {

namespace fs = std::filesystem;
using test_support::RecordingEngine;

// Runs SaveConfigReport with a recording engine and a presenter that answers the save dialog from
// a queue, then looks at what was asked, what reached the disk and which folder was remembered.
// The fixture's Save queues the answer first and makes the call second. The presenter and HOME
// belong to the whole process, so the fixture replaces the one after each test and ScopedHome
// restores the other.
constexpr const char* kSection = "Settings\\File";
constexpr const char* kKey = "SavePath";

// A file that cannot be opened reads as an empty string, so a test that must tell the two apart
// has to check existence or size itself.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveReport : public ::testing::Test {
protected:
    void SetUp() override {
        fw::SetPresenter(presenter);
        FillValues();
    }
    // What the search of the meter found.
    void FillValues() {
        // Storing a value and marking it known are separate steps. The test of the file's text
        // expects 80 and 21 from here, and "неизв." for the pulse weight, which is not filled in.
        engine.GetValueStore().Update([](params::DeviceValues& v) {
            v.nominalDiameter = 80;
            v.firmware = 21;
        });
        engine.GetValueStore().SetKnown(2, true);
        engine.GetValueStore().SetKnown(8, true);
    }
    // Puts a fresh presenter in place, so that queued answers and recorded boxes of one test do
    // not reach the next.
    void TearDown() override { fw::SetPresenter(std::make_shared<fw::CRecordingPresenter>()); }

    // The answer has to be queued before the call, because the dialog is answered while the call
    // runs. An empty optional plays the user's cancel. The result tells whether a report was
    // saved.
    bool Save(std::optional<std::string> chosen) {
        presenter->QueueSavePath(std::move(chosen));
        return report::SaveConfigReport(engine, nullptr, programDir.Path().string());
    }
    // Empty when no folder has been stored, which differs from a stored empty string.
    std::optional<std::string> Remembered() const { return engine.store.Get(kSection, kKey); }

    // Shared, because the framework is handed the same presenter that the test goes on to
    // question.
    std::shared_ptr<fw::CRecordingPresenter> presenter =
        std::make_shared<fw::CRecordingPresenter>();
    RecordingEngine engine;
    testsupport::TempFolder programDir;
    testsupport::TempFolder reports;
};

// The home folder of the test, with or without its documents folder.
class ScopedHome {
public:
    explicit ScopedHome(const std::string& path) {
        // The old value is copied before setenv, since the pointer from getenv may not outlive a
        // change of the variable.
        if (const char* old = std::getenv("HOME")) old_ = old;
        setenv("HOME", path.c_str(), 1);
    }
    // A variable that was not set before is removed again rather than left empty. Nested scopes
    // undo themselves in reverse order, so each one brings back the value it found.
    ~ScopedHome() {
        if (old_)
            setenv("HOME", old_->c_str(), 1);
        else
            unsetenv("HOME");
    }

private:
    std::optional<std::string> old_;
};

// An installed program's folder is not the user's to write: the first
// report is offered in the documents folder, under the node's, the meter's
// and the day's name.
TEST_F(SaveReport, TheFirstDialogOpensInTheDocumentsFolderWithAProposedName) {
    // Declared before the scope that points HOME at it, so HOME is restored before the folder
    // object goes.
    testsupport::TempFolder home;
    fs::create_directory(home.Path() / "Documents");
    ScopedHome scoped(home.Path().string());
    // The records carry names as Windows-1251 bytes, while the proposed name is expected in UTF-8,
    // so this also covers the conversion.
    const auto node = test_support::NodeData("\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF",  // "Котельная"
                                             test_support::kTypeDirect1251);
    const auto device = test_support::DeviceRecord("\xC2\xE2\xEE\xE4 1", "1");  // "Ввод 1"
    engine.ApplyChosenDevice(node.data(), device.data());

    ASSERT_TRUE(Save(reports / "r"));
    const auto requests = presenter->SaveRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Сохранить...");
    EXPECT_EQ(requests[0].filter, "Текстовые файлы (*.txt)");
    EXPECT_EQ(requests[0].defaultExt, "");
    // The day is the current one, so only its form can be compared.
    EXPECT_TRUE(std::regex_match(requests[0].defaultName,
                                 std::regex("Котельная - Ввод 1 - \\d{4}-\\d\\d-\\d\\d\\.txt")))
        << requests[0].defaultName;
    EXPECT_TRUE(requests[0].confirmOverwrite);
    EXPECT_EQ(requests[0].folder, (home.Path() / "Documents").string());
}

TEST_F(SaveReport, TheFolderIsTheLastOneWhileItExistsThenTheDocumentsThenHome) {
    testsupport::TempFolder home;
    ScopedHome scoped(home.Path().string());
    const std::string documents = (home.Path() / "Documents").string();
    const std::string program = programDir.Path().string();
    EXPECT_EQ(report::ReportFolder("", program), home.Path().string());  // no documents folder
    // From here on the same call gives another answer, since the folder now exists: the choice
    // depends on the disk at the time of the call.
    fs::create_directory(documents);
    EXPECT_EQ(report::ReportFolder("", program), documents);
    EXPECT_EQ(report::ReportFolder(reports.Path().string(), program), reports.Path().string());
    // A remembered folder that is gone falls back to the documents folder, not to its nearest
    // existing parent.
    EXPECT_EQ(report::ReportFolder(reports / "gone", program), documents);
    // Overrides the first scope until the end of the test. With neither the documents nor the home
    // folder present, the program's own folder is the last resort.
    ScopedHome nowhere((home.Path() / "missing").string());
    EXPECT_EQ(report::ReportFolder("", program), program);
}

TEST_F(SaveReport, TheFileIsTheReportInWindows1251WithCrLf) {
    const auto node = test_support::NodeData("\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF",  // "Котельная"
                                             test_support::kTypeDirect1251);
    const auto device = test_support::DeviceRecord("\xC2\xE2\xEE\xE4 1", "1");  // "Ввод 1"
    engine.ApplyChosenDevice(node.data(), device.data());
    FillValues();  // choosing the meter forgot the values; its search finds them again

    ASSERT_TRUE(Save(reports / "r"));
    const std::string bytes = ReadAll(reports / "r.txt");
    // Stops here on an empty file, because the substr near the end needs at least four bytes.
    ASSERT_FALSE(bytes.empty());
    // Windows-1251, no byte-order mark, no terminating zero.
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    EXPECT_TRUE(fw::IsCp1251Encodable(fw::DecodeCp1251(bytes)));
    // rfind with position 0 can match only at the very start, so this is a test of the prefix.
    EXPECT_EQ(bytes.rfind("\r\n\xCF\xC0\xD0\xC0\xCC\xC5\xD2\xD0\xDB", 0), 0u);  // "\r\nПАРАМЕТРЫ"
    // Every line ends in CR LF.
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << at;
    // The report closes with an empty line: one CR LF ends the last text line and a second follows
    // it.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");

    const std::string text = fw::DecodeCp1251(bytes);
    EXPECT_NE(text.find("УЗЕЛ УЧЕТА: Котельная\r\nПРИБОР: Ввод 1\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("\tДУ, мм\t\t\t\t - 80\r\n"), std::string::npos);
    EXPECT_NE(text.find("\tВерсия ПО\t\t\t - 21\r\n"), std::string::npos);
    EXPECT_NE(text.find("\tВес импульса, л/имп\t\t - неизв.\r\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(
        text, std::regex("Итоги на \\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n")));
}

TEST_F(SaveReport, TheFolderIsRememberedAndOfferedNextTime) {
    ASSERT_TRUE(Save(reports / "first.txt"));
    // What is remembered is the folder without the file name.
    EXPECT_EQ(Remembered(), reports.Path().string());
    EXPECT_TRUE(fs::exists(reports / "first.txt"));

    ASSERT_TRUE(Save(reports / "second"));
    const auto requests = presenter->SaveRequests();
    ASSERT_EQ(requests.size(), 2u);
    // Requests pile up in order, so index 1 is the second dialog.
    EXPECT_EQ(requests[1].folder, reports.Path().string());
    EXPECT_TRUE(fs::exists(reports / "second.txt"));
}

TEST_F(SaveReport, TheNameGetsExactlyOneTxtAndTheFolderStays) {
    // The folder's own name ends in ".txt" to show that only the last part of the path is cleaned:
    // "old.txt/a.txt.txt" becomes "old.txt/a.txt".
    fs::create_directory(reports.Path() / "old.txt");
    ASSERT_TRUE(Save(reports / "old.txt/a.txt.txt"));
    EXPECT_TRUE(fs::exists(reports / "old.txt/a.txt"));
    EXPECT_EQ(Remembered(), reports / "old.txt");
}

TEST_F(SaveReport, CancelWritesNothing) {
    // Seeding the store this way does not count as a write, so the empty list of writes below
    // speaks for the save alone.
    engine.store.Set(kSection, kKey, reports.Path().string());
    EXPECT_FALSE(Save(std::nullopt));
    EXPECT_TRUE(fs::is_empty(reports.Path()));
    EXPECT_TRUE(engine.store.Writes().empty());
    EXPECT_EQ(presenter->BoxCount(), 0u);
    EXPECT_EQ(presenter->SaveRequests().at(0).folder, reports.Path().string());
}

TEST_F(SaveReport, AFileThatCannotBeCreatedShowsTheSystemsTextAndKeepsThePath) {
    // Any text will do here: the folder need not exist, as the test only asks that a failed save
    // leaves it alone.
    engine.store.Set(kSection, kKey, "/earlier");
    EXPECT_FALSE(Save(reports / "missing/r"));
    const auto boxes = presenter->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Compared through the same function instead of a literal, because the wording of system
    // errors depends on the platform.
    EXPECT_EQ(boxes[0].text, fw::SystemErrorText(ENOENT));
    EXPECT_EQ(boxes[0].caption, "Информация");
    EXPECT_EQ(boxes[0].Icon(), fw::MB_ICONINFORMATION);
    EXPECT_EQ(boxes[0].Buttons(), fw::MB_OK);
    EXPECT_EQ(Remembered(), "/earlier");
    EXPECT_TRUE(engine.store.Writes().empty());
    EXPECT_TRUE(fs::is_empty(reports.Path()));
}

TEST_F(SaveReport, AFolderInPlaceOfTheFileIsRefusedAndStays) {
    // The chosen name already has its one ".txt", so the path stays the same and meets this
    // directory.
    fs::create_directory(reports.Path() / "r.txt");
    EXPECT_FALSE(Save(reports / "r.txt"));
    ASSERT_EQ(presenter->BoxCount(), 1u);
    EXPECT_EQ(presenter->LastBox()->text, fw::SystemErrorText(EISDIR));
    EXPECT_TRUE(fs::is_directory(reports / "r.txt"));
    // The folder is stored only after a successful write, so a first save that fails leaves
    // nothing behind.
    EXPECT_FALSE(Remembered().has_value());
}

TEST_F(SaveReport, ASecondReportReplacesTheFirstWhole) {
    const std::string path = reports / "r.txt";
    // Far longer than a report, so a write that did not shorten the file would leave a tail of "x"
    // and fail both checks below.
    std::ofstream(path, std::ios::binary) << std::string(100000, 'x');
    ASSERT_TRUE(Save(path));
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes.find('x'), std::string::npos);
    EXPECT_LT(bytes.size(), 5000u);
}

}  // namespace
