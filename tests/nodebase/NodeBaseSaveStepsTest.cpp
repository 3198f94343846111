// Saving NodeBase.dat step by step through the durable atomic writer: the
// order of the file operations, and a failure at each step leaving the old
// file whole and no temporary file behind.
#include "base/SystemError.h"
#include "nodebase/NodeBaseFile.h"
#include "tests/nodebase/NodeBaseBytes.h"
#include "tests/support/RecordingFileOperations.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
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

class NodeBaseSaveSteps : public ::testing::Test {
protected:
    std::string FilePath() const { return nodebase::NodeBaseFilePath(dir.Path().string()); }
    // The files of the folder but the lock file, which stays once a save made it.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().filename() != ".NodeBase.dat.lock")
                names.push_back(entry.path().filename().string());
        return names;
    }
    // The bytes a plain save of the list gives, from a folder of their own.
    static Bytes SavedBytes(const CNodeList& list) {
        testsupport::TempFolder other;
        const std::string path = nodebase::NodeBaseFilePath(other.Path().string());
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
    EXPECT_EQ(result.UserMessage(), "Не удалось записать файл базы узлов учета " + FilePath() +
                                        ":\n" + fw::SystemErrorText(ENOSPC));
    const std::vector<FileStep> steps = operations.Steps();
    const auto failed = std::find(steps.begin(), steps.end(), c.step);
    ASSERT_NE(failed, steps.end());
    EXPECT_EQ(std::vector<FileStep>(failed + 1, steps.end()), c.then);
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

// Bytes the file already holds are not written again: no step at all, the
// file (its inode and time) left as it is. Any other content is written,
// whether it differs in its first node, its last byte or its length.
TEST_F(NodeBaseSaveSteps, TheFileIsNotRewrittenWhenItHoldsTheBytesAlready) {
    const Bytes bytes = SavedBytes(twoNodes);
    WriteFileBytes(FilePath(), bytes);
    const auto inode = [this] {
        struct stat info {};
        return ::stat(FilePath().c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const auto before = inode();
    RecordingFileOperations same;
    EXPECT_EQ(nodebase::WriteNodeBaseFile(FilePath(), twoNodes, same).outcome, Outcome::Saved);
    EXPECT_TRUE(same.Steps().empty());
    EXPECT_EQ(inode(), before);

    const auto changed = [&bytes](auto change) {
        Bytes b = bytes;
        change(b);
        return b;
    };
    const struct {
        const char* what;
        Bytes onDisk;
    } cases[] = {
        {"first node's name", changed([](Bytes& b) { b[1204] ^= 1; })},
        {"last byte", changed([](Bytes& b) { b.back() ^= 1; })},
        {"one byte more", changed([](Bytes& b) { b.push_back(0); })},
        {"one byte less", changed([](Bytes& b) { b.pop_back(); })},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(FilePath(), c.onDisk);
        RecordingFileOperations operations;
        EXPECT_EQ(nodebase::WriteNodeBaseFile(FilePath(), twoNodes, operations).outcome,
                  Outcome::Saved);
        EXPECT_FALSE(operations.Steps().empty());
        EXPECT_EQ(ReadFileBytes(FilePath()), bytes);
    }
}

// A base larger than one piece of the writer: the pieces follow one another
// in order, and the same base saved again is left alone.
TEST_F(NodeBaseSaveSteps, ALargeBaseIsWrittenPieceByPieceInOrder) {
    CNodeList large;
    Bytes expected(1204, 0);
    const int32_t nodes = 6000;  // about 4.6 MB
    std::memcpy(&expected[200], &nodes, 4);
    for (int n = 0; n < nodes; ++n) {
        CNodeRecord* node = large.AddNode();
        node->SetName("node " + std::to_string(n));
        CDeviceRecord device;
        device.SetName("meter " + std::to_string(n));
        node->AddDevice(device);
        node->AddDevice(device);
        const auto& data = node->DataToBytes();
        expected.insert(expected.end(), data.begin(), data.end());
        const int32_t devices = 2;
        const auto* count = reinterpret_cast<const uint8_t*>(&devices);
        expected.insert(expected.end(), count, count + 4);
        expected.insert(expected.end(), 100, 0);
        const CDeviceRecord::Bytes meter = device.ToBytes();
        for (int d = 0; d < 2; ++d) expected.insert(expected.end(), meter.begin(), meter.end());
    }
    RecordingFileOperations operations;
    EXPECT_EQ(nodebase::WriteNodeBaseFile(FilePath(), large, operations).outcome, Outcome::Saved);
    const std::vector<FileStep> steps = operations.Steps();
    EXPECT_GT(std::count(steps.begin(), steps.end(), FileStep::Write), 1);
    EXPECT_EQ(ReadFileBytes(FilePath()), expected);

    RecordingFileOperations again;
    EXPECT_EQ(nodebase::WriteNodeBaseFile(FilePath(), large, again).outcome, Outcome::Saved);
    EXPECT_TRUE(again.Steps().empty());
}

// A list said to have changed since the file was read: while the file is as
// read, the list is written without a look at the file's bytes (wrongly
// said, a file that held them is written once more, as it was); a file
// saved meanwhile is compared and checked as by any save: the same bytes
// are left as they are, other bytes are not overwritten.
TEST_F(NodeBaseSaveSteps, AListSaidToHaveChangedIsWrittenWhileTheFileIsAsRead) {
    const Bytes listBytes = SavedBytes(twoNodes);
    CNodeList other;
    other.AddNode()->SetName("other");
    const Bytes otherBytes = SavedBytes(other);
    const auto stampOf = [this](const Bytes& onDisk) {
        WriteFileBytes(FilePath(), onDisk);
        return fw::FileStamp{fw::IdentityOf(FilePath()),
                             fw::HashOf(std::string(onDisk.begin(), onDisk.end()))};
    };
    const struct {
        const char* what;
        Bytes read;
        std::optional<Bytes> meanwhile;  // another program's save after the read
        Outcome outcome;
        bool written;
        Bytes after;
    } cases[] = {
        {"changed, file as read", otherBytes, std::nullopt, Outcome::Saved, true, listBytes},
        {"wrongly said, file as read", listBytes, std::nullopt, Outcome::Saved, true, listBytes},
        {"saved meanwhile with these bytes", otherBytes, listBytes, Outcome::Saved, false,
         listBytes},
        {"saved meanwhile with other bytes", listBytes, otherBytes, Outcome::Changed, false,
         otherBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(FilePath());
        const fw::FileStamp readAs = stampOf(c.read);
        if (c.meanwhile) {
            fs::remove(FilePath());  // a new inode, as a rename gives
            WriteFileBytes(FilePath(), *c.meanwhile);
        }
        RecordingFileOperations operations;
        const NodeBaseFileResult result =
            nodebase::WriteChangedNodeBaseFile(FilePath(), twoNodes, readAs, operations);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(!operations.Steps().empty(), c.written);
        EXPECT_EQ(ReadFileBytes(FilePath()), c.after);
        if (c.outcome == Outcome::Saved) {
            EXPECT_EQ(result.stamp.identity, fw::IdentityOf(FilePath()));
            EXPECT_EQ(result.stamp.hash, fw::HashOf(std::string(c.after.begin(), c.after.end())));
        }
    }
}
