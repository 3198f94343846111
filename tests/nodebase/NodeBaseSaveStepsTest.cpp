// Saving NodeBase.dat step by step through the durable atomic writer: the
// order of the file operations, and a failure at each step leaving the old
// file whole and no temporary file behind.
#include "base/SystemError.h"
#include "nodebase/NodeBaseFile.h"
#include "tests/nodebase/NodeBaseBytes.h"
#include "tests/support/RecordingFileOperations.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

using namespace nbtest;
using fw::FileStep;
using Outcome = NodeBaseFileResult::Outcome;
using testsupport::RecordingFileOperations;

namespace {

namespace fs = std::filesystem;

// The list holds more than the empty one the failure test saves as its old file, so old and new
// bytes can be told apart.
void AddTwoNodes(CNodeList& list) {
    list.AddNode()->SetName("first");
    CNodeRecord* second = list.AddNode();
    second->SetName("second");
    second->AddDevice(CDeviceRecord());
}

// GoogleTest builds a new fixture for each test and each parameter, so no test sees files or nodes
// left by another.
class NodeBaseSaveSteps : public ::testing::Test {
protected:
    std::string FilePath() const { return nodebase::NodeBaseFilePath(dir.Path().string()); }
    // Lists the whole folder rather than looking for one name, so a leftover temporary file shows
    // whatever it is called. Iteration order is unspecified, which is harmless while a single name
    // is expected.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // The bytes a plain save of the list gives, from a folder of their own.
    static Bytes SavedBytes(const CNodeList& list) {
        // Saving in a second folder keeps this reference copy from replacing the file under test.
        testsupport::TempFolder other;
        const std::string path = nodebase::NodeBaseFilePath(other.Path().string());
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(nodebase::WriteNodeBaseFile(path, list).Ok());
        return ReadFileBytes(path);
    }
    NodeBaseSaveSteps() { AddTwoNodes(twoNodes); }
    testsupport::TempFolder dir;
    CNodeList twoNodes;
};

}  // namespace

TEST_F(NodeBaseSaveSteps, WritesSyncsRenamesThenSyncsTheFolder) {
    // The pass without a file must come first: it leaves NodeBase.dat behind, so in the other
    // order both passes would find one.
    for (const bool existing : {false, true}) {
        // Filler replaces the good file of the first pass, otherwise a save that wrote nothing
        // would still pass the content check.
        if (existing) WriteFileBytes(FilePath(), Bytes(1204, 0));
        RecordingFileOperations operations;
        const NodeBaseFileResult result =
            nodebase::WriteNodeBaseFile(FilePath(), twoNodes, operations);
        EXPECT_EQ(result.outcome, Outcome::Saved);

        std::vector<FileStep> expected = {FileStep::Inspect,   FileStep::Create, FileStep::Write,
                                          FileStep::SyncFile,  FileStep::Close,  FileStep::Rename,
                                          FileStep::SyncFolder};
        // Index 2 is the place between Create and Write: rights are carried over to the new file
        // before any content goes into it.
        if (existing) expected.insert(expected.begin() + 2, FileStep::KeepRights);
        EXPECT_EQ(operations.Steps(), expected) << "existing file: " << existing;

        // The temporary file is beside the target, takes its name, and the
        // folder flushed is the one holding both.
        const auto& calls = operations.Calls();
        // Create is call 1 in both passes, since KeepRights comes after it. Rename is second from
        // the end, and the path recorded for it is the target.
        const std::string temp = calls.at(1).path;
        EXPECT_EQ(fs::path(temp).parent_path(), dir.Path());
        EXPECT_NE(temp, FilePath());
        EXPECT_EQ(calls.at(calls.size() - 2).path, FilePath());
        EXPECT_EQ(fs::path(calls.back().path), dir.Path());
        EXPECT_TRUE(operations.Removed().empty());
        EXPECT_EQ(ReadFileBytes(FilePath()), SavedBytes(twoNodes));
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"NodeBase.dat"});
    }
}

namespace {

struct FailureCase {
    FileStep step;
    std::vector<FileStep> then;  // what still runs after the failure
    bool newContentInPlace;      // only once the rename is done
};

const char* StepName(FileStep step) {
    // Indexed by the enum value, so the order must match FileStep and a new step needs a name
    // here. The names also end up in test names, where GoogleTest wants letters and digits only.
    static const char* const kNames[] = {"None",     "Inspect", "Create", "KeepRights", "Write",
                                         "SyncFile", "Close",   "Rename", "SyncFolder"};
    return kNames[static_cast<int>(step)];
}

// GoogleTest finds this through the namespace of FailureCase; without it a failing case would be
// printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << StepName(c.step); }

class NodeBaseSaveFailure : public NodeBaseSaveSteps,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NodeBaseSaveFailure, LeavesTheOldFileWholeAndNoTemporary) {
    const FailureCase c = GetParam();
    const Bytes old = SavedBytes(CNodeList());
    WriteFileBytes(FilePath(), old);

    RecordingFileOperations operations(c.step, ENOSPC);
    const NodeBaseFileResult result = nodebase::WriteNodeBaseFile(FilePath(), twoNodes, operations);

    EXPECT_EQ(result.outcome, Outcome::WriteFailed);
    EXPECT_EQ(result.systemError, ENOSPC);
    // The system's own text, as every system error message.
    EXPECT_EQ(result.UserMessage(), fw::SystemErrorText(ENOSPC));
    const std::vector<FileStep> steps = operations.Steps();
    const auto failed = std::find(steps.begin(), steps.end(), c.step);
    // Must stop here when the step never ran, because stepping past end() is undefined. With Write
    // failing the recorded steps end in Write, Close, which leaves {Close} to compare.
    ASSERT_NE(failed, steps.end());
    EXPECT_EQ(std::vector<FileStep>(failed + 1, steps.end()), c.then);
    // A failed folder flush is reported as WriteFailed although the rename has already put the new
    // content in place.
    EXPECT_EQ(ReadFileBytes(FilePath()), c.newContentInPlace ? SavedBytes(twoNodes) : old);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"NodeBase.dat"});
}

// Close follows only the failures that happen while the new file is open. Create has nothing to
// close, a failed Close is not tried again, and Rename runs after closing.
const FailureCase kFailures[] = {
    {FileStep::Inspect, {}, false},
    {FileStep::Create, {}, false},
    {FileStep::KeepRights, {FileStep::Close}, false},
    {FileStep::Write, {FileStep::Close}, false},
    {FileStep::SyncFile, {FileStep::Close}, false},
    {FileStep::Close, {}, false},
    {FileStep::Rename, {}, false},
    {FileStep::SyncFolder, {}, true},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(EachStep, NodeBaseSaveFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // Parameter names must be unique within the suite, so each step can
                             // have only one row in kFailures.
                             return std::string(StepName(info.param.step));
                         });
