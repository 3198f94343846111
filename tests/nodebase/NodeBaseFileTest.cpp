// NodeBase.dat: layout, round trips, the choice flags, damaged files and the
// safe replacement of the old file.
#include "base/FileLock.h"
#include "base/RegularFile.h"
#include "nodebase/NodeBase.h"
#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeBaseFolder.h"
#include "tests/nodebase/NodeBaseBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <future>
#include <thread>

using namespace nbtest;
using Outcome = NodeBaseFileResult::Outcome;
using Damage = NodeBaseFileResult::Damage;

namespace {

// The worked example of the file format, byte by byte from its table.
Bytes WorkedExample() {
    Bytes b;
    // The pieces must add up to the offsets noted beside them: a header of 1204 bytes, a node
    // block of 312 and a device record of 254. A text field takes 50 bytes, so the zeros after
    // each text are 50 minus its length, such as 9 + 41 for the node name. Changing a text without
    // changing its padding shifts everything behind it.
    AppendZeros(b, 200);                                // 0 reserved
    // The explicit length 4 is needed because the value holds zero bytes: a std::string made from
    // the bare literal would end at the first zero and append one byte instead of four. Integers
    // lie with their low byte first.
    Append(b, std::string("\x01\x00\x00\x00", 4));      // 200 N = 1
    AppendZeros(b, 1000);                               // 204 reserved
    Append(b, "\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF");  // 1204 node name
    AppendZeros(b, 41);
    Append(b, "\x49\x50\x20\x6E\x65\x74\x77\x6F\x72\x6B\x28\x54\x43\x50\x29");  // 1254 type
    AppendZeros(b, 35);
    AppendZeros(b, 50);                                             // 1304 phone
    AppendZeros(b, 50);                                             // 1354 note
    AppendZeros(b, 4);                                              // 1404 reserved
    Append(b, std::string("\x01\x00\x00\x00", 4));                  // 1408 node selected
    Append(b, std::string("\x01\x00\x00\x00", 4));                  // 1412 D = 1
    AppendZeros(b, 100);                                            // 1416 reserved
    Append(b, "\xD0\xE0\xF1\xF5\xEE\xE4\xEE\xEC\xE5\xF0\x20\x31");  // 1516 device name
    AppendZeros(b, 38);
    Append(b, "\x31");  // 1566 network number
    AppendZeros(b, 49);
    Append(b, "\x31\x30\x2E\x30\x2E\x30\x2E\x35");  // 1616 IP address
    AppendZeros(b, 42);
    Append(b, "\x39\x35\x30");  // 1666 IP port
    AppendZeros(b, 47);
    AppendZeros(b, 50);                             // 1716 note
    Append(b, std::string("\x01\x00\x00\x00", 4));  // 1766 device selected
    return b;
}

// GoogleTest builds a new fixture object for each test, so every test starts with a TempFolder of
// its own and no NodeBase.dat in it. Tests that need an old file write it themselves before they
// load or save.
class NodeBaseFileTest : public ::testing::Test {
protected:
    std::string FilePath() const { return nodebase::NodeBaseFilePath(dir.Path().string()); }
    // The files of the folder but the lock file, which stays once a save made it.
    std::vector<std::string> FolderNames() const {
        // A directory iterator gives its entries in no defined order, so the names are sorted to
        // be comparable with a fixed list. Because the lock file is left out, an empty result
        // doesn't prove that the folder is empty, only that it holds nothing else.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (entry.path().filename() != ".NodeBase.dat.lock")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    testsupport::TempFolder dir;
};

}  // namespace

TEST_F(NodeBaseFileTest, WorkedExampleLoadsAndSavesIdentically) {
    const Bytes example = WorkedExample();
    // 1204 + 312 + 254 = 1770. This is asserted first, since a slip in the table above would
    // otherwise show up as a confusing failure of the load or of the comparison at the end.
    ASSERT_EQ(example.size(), 1770u);
    WriteFileBytes(FilePath(), example);

    CNodeBase base;
    const NodeBaseFileResult loaded = base.Load(FilePath());
    EXPECT_EQ(loaded.outcome, Outcome::Loaded);
    EXPECT_TRUE(loaded.UserMessage().empty());
    ASSERT_EQ(base.List.GetNodeCount(), 1);
    const CNodeRecord& node = *base.List.GetNodeAt(0);
    EXPECT_EQ(node.Name(), kKotelnaya);
    EXPECT_EQ(node.ConnectionType(), "IP network(TCP)");
    EXPECT_EQ(node.Phone(), "");
    EXPECT_EQ(node.Selected(), 1);
    ASSERT_EQ(node.GetDeviceCount(), 1);
    const CDeviceRecord device = node.GetDevice(0);
    EXPECT_EQ(device.Name(), kRaskhodomer1);
    EXPECT_EQ(device.NetNumber(), "1");
    EXPECT_EQ(device.IpAddress(), "10.0.0.5");
    EXPECT_EQ(device.IpPort(), "950");
    EXPECT_EQ(device.Selected(), 1);

    // With the file gone, the bytes compared below can only come from Save and not from what the
    // test wrote itself. It also shows that a file which vanished after the load doesn't make Save
    // refuse: the outcome is Saved, not Changed.
    std::filesystem::remove(FilePath());
    EXPECT_EQ(base.Save(FilePath()).outcome, Outcome::Saved);
    EXPECT_EQ(ReadFileBytes(FilePath()), example);
}

// Together with the load test this pins both directions independently: the records are filled
// through their setters only, so a mistake that reading and writing share can't cancel itself out.
TEST_F(NodeBaseFileTest, WorkedExampleBuiltThroughTheRecords) {
    CNodeBase base;
    CNodeRecord* node = base.List.AddNode();
    node->SetName(kKotelnaya);
    node->SetConnectionType(nodebase::kTypeTcp);
    node->SetSelected(1);
    CDeviceRecord device;
    device.SetName(kRaskhodomer1);
    device.SetNetNumber("1");
    device.SetIpAddress("10.0.0.5");
    device.SetIpPort("950");
    device.SetSelected(1);
    node->AddDevice(device);
    ASSERT_TRUE(base.Save(FilePath()).Ok());
    EXPECT_EQ(ReadFileBytes(FilePath()), WorkedExample());
    // What the connection workflow copies: the exact record bytes.
    const Bytes example = WorkedExample();
    const CNodeRecord::DataBytes data = node->DataToBytes();
    // This form of std::equal takes its length from the first range alone, so the example must
    // reach at least that far beyond the offset. 1204 is the start of the node block, and 1516
    // below is 1204 + 312, the start of its first device.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), example.begin() + 1204));
    const CDeviceRecord::Bytes meter = device.ToBytes();
    EXPECT_TRUE(std::equal(meter.begin(), meter.end(), example.begin() + 1516));
}

TEST_F(NodeBaseFileTest, EmptyBaseIs1204BytesAndLoadsEmpty) {
    CNodeBase base;
    ASSERT_TRUE(base.Save(FilePath()).Ok());
    const Bytes bytes = ReadFileBytes(FilePath());
    EXPECT_EQ(bytes, Bytes(1204, 0));

    // The added node makes the list differ from the file. If Load appended to the list instead of
    // replacing it, the count below would be 1.
    base.List.AddNode();
    const NodeBaseFileResult loaded = base.Load(FilePath());
    EXPECT_EQ(loaded.outcome, Outcome::Loaded);
    EXPECT_EQ(base.List.GetNodeCount(), 0);
}

// A missing file is a normal start and not a failure: Ok() holds, there is nothing to tell the
// user, and the node added beforehand is dropped just as if an empty file had been read.
TEST_F(NodeBaseFileTest, MissingFileIsAnEmptyBaseAndCreatesNothing) {
    CNodeBase base;
    base.List.AddNode();
    const NodeBaseFileResult loaded = base.Load(FilePath());
    EXPECT_EQ(loaded.outcome, Outcome::Missing);
    EXPECT_TRUE(loaded.Ok());
    EXPECT_TRUE(loaded.UserMessage().empty());
    EXPECT_EQ(base.List.GetNodeCount(), 0);
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(NodeBaseFileTest, NodeWithoutDevicesIsA312ByteBlockFollowedByTheNext) {
    CNodeBase base;
    base.List.AddNode()->SetName("A");
    CNodeRecord* second = base.List.AddNode();
    second->SetName("B");
    CDeviceRecord device;
    device.SetName("d");
    second->AddDevice(device);
    ASSERT_TRUE(base.Save(FilePath()).Ok());

    // The initialisers follow the order of the file: name, type, phone, note, reserved integer,
    // selected flag and devices for a node; name, network number, IP address, port, note and an
    // optional selected flag for a device. The device count isn't given, since it follows from the
    // list.
    const Bytes expected =
        MakeFile({{"A", "", "", "", 0, 0, {}}, {"B", "", "", "", 0, 0, {{"d", "", "", "", ""}}}});
    const Bytes bytes = ReadFileBytes(FilePath());
    // The sum is 2082. Node A has no devices, so its block ends at 1204 + 312 = 1516 and node B's
    // name starts right there, with no gap or placeholder. Device d then fills the last 254 bytes.
    EXPECT_EQ(bytes.size(), 1204u + 312 + 312 + 254);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes[1204 + 312], 'B');

    ASSERT_EQ(base.Load(FilePath()).outcome, Outcome::Loaded);
    ASSERT_EQ(base.List.GetNodeCount(), 2);
    EXPECT_EQ(base.List.GetNodeAt(0)->GetDeviceCount(), 0);
    EXPECT_EQ(base.List.GetNodeAt(1)->GetDevice(0).Name(), "d");
}

TEST_F(NodeBaseFileTest, TextOf49CharactersEndsAtOffset49AndLongerTextIsCut) {
    const std::string text49(49, 'x');
    CDeviceRecord device;
    device.SetNote(text49);
    // The note is the fifth text of a device and starts at 4 × 50 = 200. Its 49 characters fill
    // 200 to 248 and the terminator sits at 249, the field's last byte. One more character would
    // leave no room for the terminator, and the selected flag follows directly at 250.
    EXPECT_EQ(device.ToBytes()[200 + 48], 'x');
    EXPECT_EQ(device.ToBytes()[200 + 49], 0);
    EXPECT_EQ(device.Note(), text49);

    // 60 characters are cut to 49, so byte 49 holds the terminator. Byte 50 is the first one of
    // the network number, which would be 'y' if the copy ran on past its field.
    device.SetName(std::string(60, 'y'));
    EXPECT_EQ(device.Name(), std::string(49, 'y'));
    EXPECT_EQ(device.ToBytes()[49], 0);
    EXPECT_EQ(device.ToBytes()[50], 0) << "the next field is untouched";
}

TEST_F(NodeBaseFileTest, ShorterTextKeepsOldBytesBehindItsTerminator) {
    CNodeRecord node;
    node.SetName("long name");
    node.SetName("ab");
    EXPECT_EQ(node.Name(), "ab");
    // Setting "ab" over "long name" writes only 'a', 'b' and a zero, which leaves "ab\0g name" in
    // the field. Clearing the rest would change bytes that a load followed by a save has to give
    // back unaltered.
    EXPECT_EQ(node.DataToBytes()[2], 0);
    EXPECT_EQ(node.DataToBytes()[3], 'g');
}

TEST_F(NodeBaseFileTest, FieldWithoutTerminatorReadsAs49Bytes) {
    Bytes file = MakeFile({{"N", "", "", "", 0, 0, {{"d", "", "", "", ""}}}});
    // All 50 bytes are overwritten, the place of the terminator included. The reader must stop at
    // 49 characters by itself, because a search for the zero would run on into the connection type
    // that follows.
    std::fill(file.begin() + 1204, file.begin() + 1254, uint8_t('z'));  // node name: 50 × 'z'
    WriteFileBytes(FilePath(), file);
    CNodeBase base;
    ASSERT_EQ(base.Load(FilePath()).outcome, Outcome::Loaded);
    EXPECT_EQ(base.List.GetNodeAt(0)->Name(), std::string(49, 'z'));
}

// Two kinds of reserved space behave differently. The reserved integer at offset 200 of a node
// block is read, offered by Reserved() and written back. The header areas and the last 100 bytes
// of the block are ignored on load and come out as zeros, so the saved file equals the clean one.
TEST_F(NodeBaseFileTest, ReservedAreasReadAsIgnoredAndWrittenAsZerosNodeReservedKept) {
    const Bytes clean = MakeFile({{"N", kDirect, "", "", 0x12345678, 0, {{"d", "7", "", "", ""}}}});
    Bytes dirty = clean;
    // The three loops leave out the bytes that carry meaning: the node count at 200 to 203, and in
    // the node block everything below offset 212, where the texts, the reserved integer, the flag
    // and the device count lie.
    for (std::size_t i = 0; i < 200; ++i) dirty[i] = 0xAA;                  // file reserved 1
    for (std::size_t i = 204; i < 1204; ++i) dirty[i] = 0xBB;               // file reserved 2
    for (std::size_t i = 1204 + 212; i < 1204 + 312; ++i) dirty[i] = 0xCC;  // node block reserved
    WriteFileBytes(FilePath(), dirty);

    CNodeBase base;
    ASSERT_EQ(base.Load(FilePath()).outcome, Outcome::Loaded);
    ASSERT_EQ(base.List.GetNodeCount(), 1);
    EXPECT_EQ(base.List.GetNodeAt(0)->Reserved(), 0x12345678);
    EXPECT_EQ(base.List.GetNodeAt(0)->GetDevice(0).NetNumber(), "7");
    ASSERT_TRUE(base.Save(FilePath()).Ok());
    EXPECT_EQ(ReadFileBytes(FilePath()), clean);
}

TEST_F(NodeBaseFileTest, ChoosingDevice2OfNode3SetsTheFlagsInTheFile) {
    // Node 1's device flags are set and must stay; node 2 was the last choice.
    std::vector<NodeBytes> nodes = {
        {"n1", kDirect, "", "", 0, 0, {{"a", "1", "", "", "", 1}, {"b", "2", "", "", "", 1}}},
        {"n2", kDirect, "", "", 0, 1, {{"c", "1", "", "", "", 1}}},
        {"n3",
         kDirect,
         "",
         "",
         0,
         0,
         {{"d", "1", "", "", "", 1}, {"e", "2", "", "", "", 0}, {"f", "3", "", "", "", 0}}},
    };
    WriteFileBytes(FilePath(), MakeFile(nodes));
    CNodeBase base;
    ASSERT_TRUE(base.Load(FilePath()).Ok());
    // Positions count from zero, so (2, 1) is the second device of the third node, "e".
    ASSERT_TRUE(base.List.Choose(2, 1));
    EXPECT_EQ(base.List.ChosenNode.Name(), "n3");
    EXPECT_EQ(base.List.ChosenNode.Selected(), 1);
    // ChosenNode carries the fields of the node but not its devices: n3 has three, yet the copy
    // answers 0. Code that needs the chosen device takes it from ChosenDevice.
    EXPECT_EQ(base.List.ChosenNode.GetDeviceCount(), 0);
    EXPECT_EQ(base.List.ChosenDevice.Name(), "e");
    EXPECT_EQ(base.List.ChosenDevice.Selected(), 1);
    ASSERT_TRUE(base.Save(FilePath()).Ok());

    // These four edits are the whole effect of the choice. The node flag moves from n2 to n3, and
    // within n3 the device flag moves from d to e. The flags of a, b and c stay at 1, because only
    // the devices of the chosen node are touched; the full comparison below would show any further
    // change.
    nodes[1].selected = 0;
    nodes[2].selected = 1;
    nodes[2].devices[0].selected = 0;
    nodes[2].devices[1].selected = 1;
    EXPECT_EQ(ReadFileBytes(FilePath()), MakeFile(nodes));
}

// Whether a choice changed any mark: the choice already in the flags
// changes none, another device or node does, and so does a stray flag of a
// sibling device left set.
TEST_F(NodeBaseFileTest, ChooseTellsWhetherItChangedTheMarks) {
    CNodeBase base;
    WriteFileBytes(
        FilePath(),
        MakeFile({
            {"n1", kDirect, "", "", 0, 0, {{"a", "1", "", "", "", 1}, {"b", "2", "", "", "", 1}}},
            {"n2", kDirect, "", "", 0, 1, {{"c", "1", "", "", "", 1}, {"d", "2", "", "", "", 0}}},
        }));
    ASSERT_TRUE(base.Load(FilePath()).Ok());
    // Each step starts from the flags the one before left. The file marks n2 and c, so (1, 0)
    // changes nothing. (1, 1) moves the mark from c to d, and its repetition changes nothing. (0,
    // 0) moves the node mark to n1 and clears the flag of b, after which its repetition is again
    // no change.
    const struct {
        int node, device;
        bool changed;
    } steps[] = {{1, 0, false}, {1, 1, true}, {1, 1, false}, {0, 0, true}, {0, 0, false}};
    for (const auto& step : steps) {
        // Preset to the opposite of the expected answer, so the comparison fails if Choose leaves
        // the variable unwritten, above all when it has no change to tell.
        bool changed = !step.changed;
        ASSERT_TRUE(base.List.Choose(step.node, step.device, &changed));
        EXPECT_EQ(changed, step.changed) << step.node << "," << step.device;
    }
    // Device b was marked in the file along with a. Choosing a cleared it, so the chosen node ends
    // with one marked device.
    EXPECT_EQ(base.List.GetNodeAt(0)->GetDevice(1).Selected(), 0);
}

TEST_F(NodeBaseFileTest, ChooseRefusesPositionsThatDoNotExist) {
    CNodeList list;
    list.AddNode()->AddDevice(CDeviceRecord());
    // With one node and one device only (0, 0) exists. The pairs go one step below and one above
    // for each index, with the other index valid. Only the first element names std::pair; the
    // braced ones after it take their type from there.
    for (auto [node, device] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        EXPECT_FALSE(list.Choose(node, device)) << node << "," << device;
        // A refused choice must not be half done: a valid node with a bad device index leaves even
        // the node's flag at 0.
        EXPECT_EQ(list.GetNodeAt(0)->Selected(), 0);
    }
}

TEST_F(NodeBaseFileTest, NodeNamesAreComparedAsExactBytes) {
    CNodeList list;
    list.AddNode()->SetName(kKotelnaya);
    EXPECT_TRUE(list.HasNodeNamed(kKotelnaya));
    // Only the first byte differs, 0xEA against 0xCA, so a comparison that folds case would
    // wrongly find the node. The next check adds a blank, which would match if names were trimmed.
    EXPECT_FALSE(list.HasNodeNamed("\xEA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF"));  // котельная
    EXPECT_FALSE(list.HasNodeNamed(kKotelnaya + " "));
}

TEST_F(NodeBaseFileTest, ListAndNodeIgnoreOutOfRangeIndexes) {
    CNodeList list;
    EXPECT_EQ(list.GetNodeAt(0), nullptr);
    // Removing from an empty list does nothing. The calls below repeat this for a filled list,
    // with an index below zero and one just past the end.
    list.RemoveNodeAt(0);
    CNodeRecord* node = list.AddNode();
    CDeviceRecord device;
    device.SetName("x");
    node->AddDevice(device);
    // SetDevice neither grows the list nor falls back to another position: device 0 keeps its name
    // "x" and position 5 stays absent. Reading an absent device gives an empty record, while an
    // absent node gives a null pointer, so callers have to check only the latter.
    node->SetDevice(5, CDeviceRecord());
    node->RemoveDeviceAt(-1);
    EXPECT_EQ(node->GetDevice(1).Name(), "");
    EXPECT_EQ(node->GetDevice(0).Name(), "x");
    EXPECT_EQ(list.GetNodeAt(-1), nullptr);
    list.RemoveNodeAt(1);
    EXPECT_EQ(list.GetNodeCount(), 1);
}

// Network numbers aren't a key. Nothing merges or refuses equal ones when adding, saving or
// loading, so a device must be told apart by its position.
TEST_F(NodeBaseFileTest, TwoDevicesWithOneNetworkNumberAreKept) {
    CNodeBase base;
    CNodeRecord* node = base.List.AddNode();
    CDeviceRecord device;
    device.SetNetNumber("5");
    node->AddDevice(device);
    node->AddDevice(device);
    ASSERT_TRUE(base.Save(FilePath()).Ok());
    ASSERT_TRUE(base.Load(FilePath()).Ok());
    ASSERT_EQ(base.List.GetNodeAt(0)->GetDeviceCount(), 2);
    EXPECT_EQ(base.List.GetNodeAt(0)->GetDevice(1).NetNumber(), "5");
}

// ---- damaged files ----

namespace {

// The damage cases rely on this shape: 2, 1 and 2 devices, and the names n1 to n3 in file order. A
// change here means new offsets in the constants below and new expected counts in the table.
std::vector<NodeBytes> ThreeNodes() {
    return {
        {"n1", kDirect, "", "", 0, 0, {{"a", "1", "", "", ""}, {"b", "2", "", "", ""}}},
        {"n2", kModem, "123", "", 0, 1, {{"c", "3", "", "", "", 1}}},
        {"n3",
         "IP network(UDP)",
         "",
         "",
         0,
         0,
         {{"d", "4", "1.2.3.4", "5", ""}, {"e", "5", "", "", ""}}},
    };
}

// In numbers: node 1 starts at 1204, node 2 at 1204 + 312 + 508 = 2024, node 3 at 2024 + 312 + 254
// = 2590, and the file ends at 2590 + 312 + 508 = 3410. Within a block, the device count lies at
// offset 208.
constexpr std::size_t kNode1 = 1204, kNode2 = kNode1 + 312 + 2 * 254, kNode3 = kNode2 + 312 + 254,
                      kEnd = kNode3 + 312 + 2 * 254;

struct DamageCase {
    const char* name;
    // A function and not the bytes themselves, so a damaged file is built only when its test runs.
    std::function<Bytes()> make;
    Damage damage;
    int nodes;
    std::vector<int> devices;  // device count of each node read
    // The offset just behind the last complete record that was read: the header, a node block or a
    // device. It is 0 if not even the header was whole.
    uint64_t bytesUsed;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// namespace of DamageCase. Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// Sizes must stay below 3410, the length of the full file, because resize would pad a larger one
// with zeros instead of cutting it.
Bytes Cut(std::size_t size) {
    Bytes file = MakeFile(ThreeNodes());
    file.resize(size);
    return file;
}

// Overwrites four bytes in place, so the length of the file stays at 3410 and only the stored
// count disagrees with the records that follow. Offset 200 is the node count, a node's start plus
// 208 its device count.
Bytes WithInt(std::size_t offset, int32_t value) {
    Bytes file = MakeFile(ThreeNodes());
    PutInt(file, offset, value);
    return file;
}

const std::vector<DamageCase>& DamageCases() {
    // Some cases traced: a cut at 2590 + 312 + 254 + 10 = 3166 leaves 10 bytes of n3's second
    // device, so n3 keeps one device and 3156 bytes count as used. A device count of -5 in n2
    // keeps n2 without devices and stops at 2024 + 312 = 2336, with n3 unread. A node count of 2
    // leaves n3 as trailing bytes from 2590 on. The absurd counts end at the real end of the data,
    // with all three nodes kept.
    static const std::vector<DamageCase> cases = {
        {"EmptyFile", [] { return Bytes(); }, Damage::ShortHeader, 0, {}, 0},
        {"ShortHeader", [] { return Cut(1000); }, Damage::ShortHeader, 0, {}, 0},
        {"HeaderOnlyButNodesDeclared",
         [] { return Cut(1204); },
         Damage::TruncatedNode,
         0,
         {},
         1204},
        {"NegativeNodeCount",
         [] { return WithInt(200, -1); },
         Damage::NegativeNodeCount,
         0,
         {},
         1204},
        {"AbsurdNodeCount",
         [] { return WithInt(200, 0x7FFFFFFF); },
         Damage::TruncatedNode,
         3,
         {2, 1, 2},
         kEnd},
        {"CutInsideNodeBlock",
         [] { return Cut(kNode2 + 100); },
         Damage::TruncatedNode,
         1,
         {2},
         kNode2},
        {"CutInsideDevice",
         [] { return Cut(kNode3 + 312 + 254 + 10); },
         Damage::TruncatedDevice,
         3,
         {2, 1, 1},
         kNode3 + 312 + 254},
        {"NegativeDeviceCount",
         [] { return WithInt(kNode2 + 208, -5); },
         Damage::NegativeDeviceCount,
         2,
         {2, 0},
         kNode2 + 312},
        {"AbsurdDeviceCount",
         [] { return WithInt(kNode3 + 208, 0x7FFFFFFF); },
         Damage::TruncatedDevice,
         3,
         {2, 1, 2},
         kEnd},
        {"TrailingBytes",
         [] {
             Bytes f = MakeFile(ThreeNodes());
             AppendZeros(f, 7);
             return f;
         },
         Damage::TrailingBytes,
         3,
         {2, 1, 2},
         kEnd},
        {"CountTooSmall", [] { return WithInt(200, 2); }, Damage::TrailingBytes, 2, {2, 1}, kNode3},
    };
    return cases;
}

class DamagedFileTest : public ::testing::TestWithParam<DamageCase> {
protected:
    testsupport::TempFolder dir;
};

}  // namespace

TEST_P(DamagedFileTest, KeepsCompleteRecordsReportsAndCopiesTheFile) {
    const DamageCase& c = GetParam();
    const std::string path = dir / "NodeBase.dat";
    const Bytes damaged = c.make();
    WriteFileBytes(path, damaged);

    CNodeBase base;
    const NodeBaseFileResult loaded = base.Load(path);
    EXPECT_EQ(loaded.outcome, Outcome::Damaged);
    // Damage isn't a failure for the caller: Ok() holds and the list can be used, so code that
    // must react to damage has to look at the outcome.
    EXPECT_TRUE(loaded.Ok());
    EXPECT_EQ(loaded.damage, c.damage);
    EXPECT_EQ(loaded.fileSize, damaged.size());
    EXPECT_EQ(loaded.bytesUsed, c.bytesUsed);
    ASSERT_EQ(base.List.GetNodeCount(), c.nodes);
    for (int n = 0; n < c.nodes; ++n) {
        // Checking the names as well as the counts shows that the kept nodes are the first ones,
        // in their order, and weren't read from a shifted offset.
        EXPECT_EQ(base.List.GetNodeAt(n)->Name(), "n" + std::to_string(n + 1));
        EXPECT_EQ(base.List.GetNodeAt(n)->GetDeviceCount(), c.devices[std::size_t(n)])
            << "node " << n;
    }

    ASSERT_TRUE(loaded.copyKept) << loaded.copyError;
    EXPECT_EQ(loaded.copyPath, path + ".damaged");
    EXPECT_EQ(ReadFileBytes(loaded.copyPath), damaged);
    EXPECT_EQ(ReadFileBytes(path), damaged) << "loading never changes the file";

    const std::string message = loaded.UserMessage();
    EXPECT_NE(message.find("поврежден"), std::string::npos) << message;
    // The message tells the user how much was lost, for instance 3156 of 3166 bytes for the cut
    // inside a device, and below it where the untouched copy lies.
    EXPECT_NE(message.find("Прочитано " + std::to_string(c.bytesUsed) + " из " +
                           std::to_string(damaged.size()) + " байт"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(loaded.copyPath), std::string::npos) << message;

    // Saving what was kept replaces the file; the copy stays as it was.
    ASSERT_TRUE(base.Save(path).Ok());
    EXPECT_EQ(ReadFileBytes(path + ".damaged"), damaged);
    // The save writes counts that match the kept list, so the file is whole again: a node count of
    // 0x7FFFFFFF becomes 3. The next load therefore reports Loaded and not a second damage.
    EXPECT_EQ(base.Load(path).outcome, Outcome::Loaded);
    EXPECT_EQ(base.List.GetNodeCount(), c.nodes);
}

// GoogleTest builds the test names from this function and accepts only unique names of letters,
// digits and underscores, which is why the case names are written without blanks.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, ::testing::ValuesIn(DamageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeBaseFileTest, DamagedCopyIsReusedWhenSameAndNeverOverwritten) {
    WriteFileBytes(FilePath(), Cut(1000));
    CNodeBase base;
    EXPECT_EQ(base.Load(FilePath()).copyPath, FilePath() + ".damaged");
    EXPECT_EQ(base.Load(FilePath()).copyPath, FilePath() + ".damaged") << "same damage, same copy";

    // Other bytes under the same name are a second damage. The first copy must survive, so the new
    // one takes the next suffix, while the reload above found identical bytes and took the
    // existing copy again.
    WriteFileBytes(FilePath(), Cut(900));
    const NodeBaseFileResult second = base.Load(FilePath());
    EXPECT_EQ(second.copyPath, FilePath() + ".damaged-2");
    EXPECT_EQ(ReadFileBytes(FilePath() + ".damaged"), Cut(1000));
    EXPECT_EQ(ReadFileBytes(FilePath() + ".damaged-2"), Cut(900));
}

TEST_F(NodeBaseFileTest, CopyThatCannotBeWrittenLeavesNoPartialCopyBehind) {
    WriteFileBytes(FilePath(), Cut(kNode2 + 10));
    // Files may grow to 100 bytes only, as on a full disk: no copy fits.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. A process without privileges can raise that again up to the
    // hard limit, but could not restore a lowered hard limit.
    small.rlim_cur = 100;
    // Writing beyond the limit raises SIGXFSZ, which by default ends the process. Ignored, the
    // write fails with EFBIG instead, and the code under test can handle it like any other write
    // error.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<NodeBaseFileResult> attempts;
    // Three loads in a row, because a leftover of a failed copy would show here: partial files
    // would pile up or push later attempts on to the next suffix.
    for (int i = 0; i < 3; ++i) attempts.push_back(CNodeBase().Load(FilePath()));
    // The limit holds for the whole process, so it is lifted before the results are checked;
    // output of the test that goes to a file could otherwise hit it too.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    for (const NodeBaseFileResult& attempt : attempts) {
        EXPECT_EQ(attempt.outcome, Outcome::Damaged);
        EXPECT_FALSE(attempt.copyKept);
        EXPECT_FALSE(attempt.copyError.empty());
    }
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"NodeBase.dat"});
    // Once there is room again, the copy takes the first name.
    const NodeBaseFileResult later = CNodeBase().Load(FilePath());
    EXPECT_TRUE(later.copyKept);
    EXPECT_EQ(later.copyPath, FilePath() + ".damaged");
    EXPECT_EQ(ReadFileBytes(FilePath() + ".damaged"), Cut(kNode2 + 10));
}

// ---- open and write failures ----

TEST_F(NodeBaseFileTest, OpenFailureOtherThanMissingIsReportedAndKeepsTheList) {
    // A path that goes through a regular file fails with ENOTDIR, not ENOENT. Load must not take
    // this for a missing base, since that would empty the list; here the node "kept" has to stay.
    WriteFileBytes(dir / "plain", Bytes{1});
    const std::string path = nodebase::NodeBaseFilePath(dir / "plain");  // below a file
    CNodeBase base;
    base.List.AddNode()->SetName("kept");
    const NodeBaseFileResult loaded = base.Load(path);
    EXPECT_EQ(loaded.outcome, Outcome::OpenFailed);
    EXPECT_FALSE(loaded.Ok());
    EXPECT_EQ(loaded.systemError, ENOTDIR);
    EXPECT_EQ(loaded.UserMessage(), "Не удалось прочитать файл базы узлов учета " + path + ":\n" +
                                        std::generic_category().message(ENOTDIR));
    ASSERT_EQ(base.List.GetNodeCount(), 1);
    EXPECT_EQ(base.List.GetNodeAt(0)->Name(), "kept");
}

// Something other than a regular file where NodeBase.dat should be: told,
// neither read nor replaced. A FIFO must not block the open, a device must
// not be read without end.
namespace {

// The maker is a plain function pointer, which works because the lambdas in the table capture
// nothing. The type is what std::filesystem::status must still report after the load and the save.
struct NotRegularCase {
    const char* name;
    void (*make)(const std::string& path);
    std::filesystem::file_type type;  // of the thing at the path, kept
};

const NotRegularCase kNotRegularCases[] = {
    {"Folder", [](const std::string& p) { std::filesystem::create_directory(p); },
     std::filesystem::file_type::directory},
    {"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     std::filesystem::file_type::fifo},
    {"LinkToUrandom",
     [](const std::string& p) { std::filesystem::create_symlink("/dev/urandom", p); },
     std::filesystem::file_type::character},
};

class NotRegularFileTest : public ::testing::TestWithParam<NotRegularCase> {
protected:
    testsupport::TempFolder dir;
};

}  // namespace

TEST_P(NotRegularFileTest, IsReportedAndLeftAlone) {
    const std::string path = nodebase::NodeBaseFilePath(dir.Path().string());
    GetParam().make(path);
    CNodeBase base;
    base.List.AddNode()->SetName("kept");
    // The load runs on a thread of its own so that an open which hangs on the FIFO makes the test
    // fail after 10 seconds instead of stopping the whole run.
    auto loading = std::async(std::launch::async, [&] { return base.Load(path); });
    if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A reader blocked on the FIFO: a writer that comes and goes releases it.
        ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        // The thread uses base and path by reference, so it has to end before FAIL leaves the
        // function. The writer above has let the blocked open return, and its close gives the
        // reader the end of the file.
        loading.wait();
        FAIL() << "Load blocked";
    }
    const NodeBaseFileResult loaded = loading.get();
    EXPECT_EQ(loaded.outcome, Outcome::NotRegular);
    EXPECT_FALSE(loaded.Ok());
    EXPECT_NE(loaded.UserMessage().find(path), std::string::npos) << loaded.UserMessage();
    ASSERT_EQ(base.List.GetNodeCount(), 1);

    const NodeBaseFileResult saved = base.Save(path);
    EXPECT_EQ(saved.outcome, Outcome::NotRegular);
    EXPECT_NE(saved.UserMessage().find(path), std::string::npos) << saved.UserMessage();
    // status follows links, so the case with a link expects the type of its target, a character
    // device. A save that replaced the link with a file would show up as a regular file.
    EXPECT_EQ(std::filesystem::status(path).type(), GetParam().type);
    // Unlike FolderNames, this counts every entry, the lock file included: a save refused for this
    // reason doesn't even create the lock.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(Cases, NotRegularFileTest, ::testing::ValuesIn(kNotRegularCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeBaseFileTest, FileLargerThanAnyNodeBaseIsRefusedBeforeReading) {
    // Sparse: takes no room on the disk, and zeros would read as a valid header.
    const uint64_t size = fw::kMaxDataFileSize + 1;
    WriteFileBytes(FilePath(), Bytes{});
    std::filesystem::resize_file(FilePath(), size);
    CNodeBase base;
    base.List.AddNode()->SetName("kept");
    const NodeBaseFileResult loaded = base.Load(FilePath());
    EXPECT_EQ(loaded.outcome, Outcome::TooLarge);
    EXPECT_FALSE(loaded.Ok());
    EXPECT_EQ(loaded.fileSize, size);
    EXPECT_EQ(loaded.bytesUsed, 0u);
    EXPECT_NE(loaded.UserMessage().find(FilePath()), std::string::npos);
    EXPECT_NE(loaded.UserMessage().find(std::to_string(size)), std::string::npos);
    EXPECT_EQ(base.List.GetNodeCount(), 1);
}

// Save doesn't create the folder. The failure is ENOENT from the system, and the outer folder
// stays empty.
TEST_F(NodeBaseFileTest, SaveIntoMissingFolderFailsWithTheSystemText) {
    CNodeBase base;
    const std::string path = nodebase::NodeBaseFilePath(dir / "absent");
    const NodeBaseFileResult saved = base.Save(path);
    EXPECT_EQ(saved.outcome, Outcome::WriteFailed);
    EXPECT_EQ(saved.systemError, ENOENT);
    EXPECT_EQ(saved.UserMessage(), "Не удалось записать файл базы узлов учета " + path + ":\n" +
                                       std::generic_category().message(ENOENT));
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(NodeBaseFileTest, WriteFailureHalfWayLeavesTheOldFileAndNoTemporary) {
    const Bytes old = WorkedExample();
    WriteFileBytes(FilePath(), old);
    CNodeBase base;
    // The size is 1204 + 50 × (312 + 10 × 254) = 143804 bytes, well above the limit of 65536 set
    // below, so the write starts normally and breaks off in the middle.
    for (int n = 0; n < 50; ++n) {
        CNodeRecord* node = base.List.AddNode();
        node->SetName("node " + std::to_string(n));
        for (int d = 0; d < 10; ++d) node->AddDevice(CDeviceRecord());
    }
    // Files may grow to 64 KiB only: the new base (about 140 KiB) fails half-way.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const NodeBaseFileResult result = base.Save(FilePath());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    // EFBIG shows that the save got as far as writing. The base was never loaded, so there was no
    // earlier state of the file to compare with, and the existing file alone didn't lead to
    // Changed.
    EXPECT_EQ(result.outcome, Outcome::WriteFailed);
    EXPECT_EQ(result.systemError, EFBIG);
    EXPECT_EQ(result.UserMessage(), "Не удалось записать файл базы узлов учета " + FilePath() +
                                        ":\n" + std::generic_category().message(EFBIG));
    // The old file must be complete and not merely present, which holds only if the new bytes go
    // somewhere else until they are all written. The check below shows that this other file was
    // removed again.
    EXPECT_EQ(ReadFileBytes(FilePath()), old);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"NodeBase.dat"});
}

TEST_F(NodeBaseFileTest, SaveKeepsThePermissionsOfTheOldFile) {
    WriteFileBytes(FilePath(), WorkedExample());
    namespace fs = std::filesystem;
    // Mode 0640. The group's read right is the part that a newly created file with narrower
    // default rights would lose when it takes the old one's place.
    fs::permissions(FilePath(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    CNodeBase base;
    ASSERT_TRUE(base.Save(FilePath()).Ok());
    EXPECT_EQ(fs::status(FilePath()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// ---- the command without its window ----

TEST_F(NodeBaseFileTest, CommandSavesOnlyWhatTheWindowSaves) {
    const Bytes original = MakeFile(ThreeNodes());
    WriteFileBytes(FilePath(), original);
    std::vector<std::string> reports;
    auto report = [&](const NodeBaseFileResult& r) { reports.push_back(r.UserMessage()); };

    CNodeBase base;
    const bool cancelled = base.RunCommand(
        FilePath(),
        [](CNodeList& list, INodeBaseStore& store) {
            EXPECT_FALSE(store.HasUnsavedEdits());
            list.RemoveNodeAt(0);
            list.AddNode()->SetName("added");
            // The edits were made on the list directly and the store wasn't told of them, so it
            // has to find out by itself that the list differs from what was loaded.
            EXPECT_TRUE(store.HasUnsavedEdits());
            return false;
        },
        report);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(ReadFileBytes(FilePath()), original);
    // The list lives only as long as the command and is emptied when it ends. The second run
    // therefore reads the file again and finds all three nodes, not the edits left from the first.
    EXPECT_EQ(base.List.GetNodeCount(), 0);

    const bool chosen = base.RunCommand(
        FilePath(),
        [](CNodeList& list, INodeBaseStore& store) {
            EXPECT_EQ(list.GetNodeCount(), 3);
            EXPECT_TRUE(list.Choose(0, 1));
            EXPECT_TRUE(store.HasUnsavedEdits()) << "the marks of the choice are to be saved";
            EXPECT_EQ(store.Save().outcome, Outcome::Saved);
            EXPECT_FALSE(store.HasUnsavedEdits());
            return true;
        },
        report);
    EXPECT_TRUE(chosen);
    // ChosenNode and ChosenDevice of the base outlive the list: they are still filled although the
    // list is empty again. They are what a caller reads after a true return.
    EXPECT_EQ(base.ChosenNode.Name(), "n1");
    EXPECT_EQ(base.ChosenDevice.Name(), "b");
    EXPECT_EQ(base.List.GetNodeCount(), 0);
    // Neither a clean load nor a successful save is reported, so the callback is heard from only
    // when there is something to tell the user.
    EXPECT_TRUE(reports.empty());
    CNodeBase check;
    ASSERT_TRUE(check.Load(FilePath()).Ok());
    EXPECT_EQ(check.List.GetNodeAt(0)->Selected(), 1);
    EXPECT_EQ(check.List.GetNodeAt(1)->Selected(), 0);
}

TEST_F(NodeBaseFileTest, CommandWithoutFileAndCancelLeavesNoFile) {
    CNodeBase base;
    std::vector<std::string> reports;
    // The callback returns whether the list has nodes, so the expected false checks two things at
    // once: a missing file gives an empty list, and a command that ends with false and no save
    // leaves nothing behind.
    EXPECT_FALSE(base.RunCommand(
        FilePath(), [](CNodeList& list, INodeBaseStore&) { return list.GetNodeCount() != 0; },
        [&](const NodeBaseFileResult& r) { reports.push_back(r.UserMessage()); }));
    EXPECT_TRUE(FolderNames().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(NodeBaseFileTest, CommandReportsDamageAndAFailedSaveButKeepsTheChoice) {
    // The cut at 2024 + 10 = 2034 keeps n1 with both its devices and loses n2 in the middle of its
    // block, so one node is offered for the choice.
    WriteFileBytes(FilePath(), Cut(kNode2 + 10));
    std::vector<NodeBaseFileResult> reports;
    CNodeBase base;
    const bool chosen = base.RunCommand(
        FilePath(),
        [&](CNodeList& list, INodeBaseStore& store) {
            EXPECT_EQ(list.GetNodeCount(), 1);
            // Swapping the file for a folder during the command lets the load succeed and makes
            // the save fail.
            std::filesystem::remove(FilePath());
            std::filesystem::create_directory(FilePath());  // the save will be refused
            EXPECT_TRUE(list.Choose(0, 0));
            EXPECT_EQ(store.Save().outcome, Outcome::NotRegular);
            return true;
        },
        [&](const NodeBaseFileResult& r) { reports.push_back(r); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(base.ChosenDevice.Name(), "a");
    // Only the damage found by the load goes through the report function. The refused save answers
    // its caller directly, as the return value of store.Save(), and isn't told a second time.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, Outcome::Damaged);
    EXPECT_EQ(ReadFileBytes(FilePath() + ".damaged"), Cut(kNode2 + 10));
}

// ---- saves of two programs, and what interrupted saves leave ----

TEST_F(NodeBaseFileTest, SaveRefusesAFileChangedSinceItWasReadAndKeepsTheOtherSave) {
    WriteFileBytes(FilePath(), MakeFile(ThreeNodes()));
    CNodeBase older, newer;
    ASSERT_TRUE(older.Load(FilePath()).Ok());
    ASSERT_TRUE(newer.Load(FilePath()).Ok());
    // Both bases start from the same bytes. This save moves the file on to four nodes, so the
    // older base now holds an outdated list, and writing it would drop the node "newer".
    newer.List.AddNode()->SetName("newer");
    ASSERT_EQ(newer.Save(FilePath()).outcome, Outcome::Saved);
    const Bytes saved = ReadFileBytes(FilePath());

    older.List.RemoveNodeAt(0);
    const NodeBaseFileResult refused = older.Save(FilePath());
    EXPECT_EQ(refused.outcome, Outcome::Changed);
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.UserMessage().find(FilePath()), std::string::npos);
    EXPECT_EQ(ReadFileBytes(FilePath()), saved);

    // Read anew, the older one may save: its base now holds the newer node.
    ASSERT_TRUE(older.Reload().Ok());
    EXPECT_FALSE(older.HasUnsavedEdits());
    older.List.RemoveNodeAt(0);
    ASSERT_EQ(older.Save(FilePath()).outcome, Outcome::Saved);
    CNodeBase check;
    ASSERT_TRUE(check.Load(FilePath()).Ok());
    // Four nodes minus n1 leaves n2, n3 and "newer", which puts the node of the other program at
    // index 2.
    ASSERT_EQ(check.List.GetNodeCount(), 3);
    EXPECT_EQ(check.List.GetNodeAt(2)->Name(), "newer");
}

TEST_F(NodeBaseFileTest, TheSameContentWrittenAgainIsNoChange) {
    WriteFileBytes(FilePath(), MakeFile(ThreeNodes()));
    CNodeBase base;
    ASSERT_TRUE(base.Load(FilePath()).Ok());
    // Another program saves the very same bytes: a new inode, the same base.
    CNodeBase other;
    ASSERT_TRUE(other.Load(FilePath()).Ok());
    ASSERT_EQ(other.Save(FilePath()).outcome, Outcome::Saved);
    base.List.AddNode()->SetName("mine");
    // What counts as a change is the content of the file and not its inode or time. The file still
    // holds what this base loaded, so its edit may be saved.
    EXPECT_EQ(base.Save(FilePath()).outcome, Outcome::Saved);
}

// Another program saved, meanwhile, exactly what this list writes: nothing
// of either is lost, so this save is done without a rewrite, not refused.
// Saved again after one more edit, the list replaces that file as usual.
TEST_F(NodeBaseFileTest, AnotherSaveOfTheSameBytesIsThisSaveToo) {
    WriteFileBytes(FilePath(), MakeFile(ThreeNodes()));
    CNodeBase base, other;
    ASSERT_TRUE(base.Load(FilePath()).Ok());
    ASSERT_TRUE(other.Load(FilePath()).Ok());
    // The same edit on both lists makes them write identical bytes, although the file on disk is
    // no longer the one that base loaded.
    for (CNodeBase* each : {&base, &other}) each->List.AddNode()->SetName("both");
    ASSERT_EQ(other.Save(FilePath()).outcome, Outcome::Saved);
    // Taken after the other save and compared again after this one. Had base written the file
    // anew, the replacement would have another identity even with equal content.
    const fw::FileIdentity othersFile = fw::IdentityOf(FilePath());

    EXPECT_EQ(base.Save(FilePath()).outcome, Outcome::Saved);
    EXPECT_EQ(fw::IdentityOf(FilePath()), othersFile) << "not written again";
    EXPECT_FALSE(base.HasUnsavedEdits());
    // A further edit needs a real write. It is accepted because the save before took over the
    // state of the other program's file as its own; measured against the original load, it would
    // be refused as Changed.
    base.List.RemoveNodeAt(0);
    EXPECT_EQ(base.Save(FilePath()).outcome, Outcome::Saved);
    CNodeBase check;
    ASSERT_TRUE(check.Load(FilePath()).Ok());
    ASSERT_EQ(check.List.GetNodeCount(), 3);
    EXPECT_EQ(check.List.GetNodeAt(2)->Name(), "both");
}

// The stamps of a load and of a save hold the hash of the file's bytes, and
// right after either the list counts as saved, whether or not the file was
// exactly what the list writes back.
TEST_F(NodeBaseFileTest, LoadAndSaveStampTheFileAsItIsAndLeaveNoUnsavedEdits) {
    struct Case {
        const char* what;
        std::size_t offset;  // a byte set to 0x55 there; 0: none
        bool asSaved;
    };
    const std::size_t node = 1204, device = node + 312;
    // Offsets by field: node + 250 lies in the reserved tail of the block, which begins at 212;
    // node + 99 is the last byte of the connection type, 50 to 99; device + 249 is the last byte
    // of the note. The writer zeros all of these. Device + 20 lies in the name behind the
    // terminator of "a", and such bytes are kept, so that file still equals what the list would
    // write.
    const Case cases[] = {
        {"as saved", 0, true},
        {"reserved header byte", 100, false},
        {"reserved node block byte", node + 250, false},
        {"the 50th byte of a node text", node + 99, false},
        {"the 50th byte of a device text", device + 249, false},
        {"a byte behind a terminator", device + 20, true},
    };
    for (const Case& c : cases) {
        Bytes file = MakeFile(ThreeNodes());
        if (c.offset) file[c.offset] = 0x55;
        WriteFileBytes(FilePath(), file);
        CNodeBase base;
        const NodeBaseFileResult loaded = base.Load(FilePath());
        ASSERT_EQ(loaded.outcome, Outcome::Loaded) << c.what;
        EXPECT_EQ(loaded.holdsListBytes, c.asSaved) << c.what;
        // The stamp covers the bytes found on disk, even when the list would write others.
        // Otherwise the first save after loading such a file would take the file as changed by
        // someone else and be refused.
        EXPECT_EQ(loaded.stamp.hash, fw::HashOf(std::string(file.begin(), file.end()))) << c.what;
        // Edits are measured against the list as it was loaded. A stray reserved byte in the file
        // would otherwise make an untouched list look edited.
        EXPECT_FALSE(base.HasUnsavedEdits()) << c.what;

        base.List.GetNodeAt(0)->SetNote("edited");
        EXPECT_TRUE(base.HasUnsavedEdits()) << c.what;
        const NodeBaseFileResult saved = base.Save(FilePath());
        ASSERT_EQ(saved.outcome, Outcome::Saved) << c.what;
        const Bytes written = ReadFileBytes(FilePath());
        EXPECT_EQ(saved.stamp.hash, fw::HashOf(std::string(written.begin(), written.end())))
            << c.what;
        EXPECT_FALSE(base.HasUnsavedEdits()) << c.what;
        // The same bytes put there anew (another inode) are no change since that save.
        std::filesystem::remove(FilePath());
        WriteFileBytes(FilePath(), written);
        base.List.GetNodeAt(0)->SetNote("again");
        EXPECT_EQ(base.Save(FilePath()).outcome, Outcome::Saved) << c.what;
        // A second save with nothing edited in between. Its stamp must still describe the file on
        // disk, so that later saves compare with the right state.
        const NodeBaseFileResult same = base.Save(FilePath());
        const Bytes kept = ReadFileBytes(FilePath());
        EXPECT_EQ(same.stamp.hash, fw::HashOf(std::string(kept.begin(), kept.end()))) << c.what;
        EXPECT_FALSE(base.HasUnsavedEdits()) << c.what;
    }
}

// A missing file is a state to compare with, like any other: after such a load, a file that
// appears at the path is a change, and the save leaves it as it is.
TEST_F(NodeBaseFileTest, ABaseCreatedMeanwhileIsNotReplacedByAnEmptyOne) {
    CNodeBase base;
    ASSERT_EQ(base.Load(FilePath()).outcome, Outcome::Missing);
    WriteFileBytes(FilePath(), MakeFile(ThreeNodes()));
    base.List.AddNode()->SetName("mine");
    EXPECT_EQ(base.Save(FilePath()).outcome, Outcome::Changed);
    EXPECT_EQ(ReadFileBytes(FilePath()), MakeFile(ThreeNodes()));
}

TEST_F(NodeBaseFileTest, ASaveWaitsForTheLockAndGivesUpWhenAnotherProgramKeepsIt) {
    WriteFileBytes(FilePath(), MakeFile(ThreeNodes()));
    CNodeBase base;
    ASSERT_TRUE(base.Load(FilePath()).Ok());
    base.List.AddNode()->SetName("mine");
    fw::CFileLock other;
    ASSERT_EQ(other.Lock(nodebase::LockFilePath(FilePath())), fw::CFileLock::Outcome::Locked);
    // Released while the save waits: the save goes through.
    auto release = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.Unlock();
    });
    EXPECT_EQ(base.Save(FilePath()).outcome, Outcome::Saved);
    // The helper thread uses the same lock object, so it has to be finished with Unlock before
    // this thread locks it again.
    release.wait();
    // Kept for longer than the save waits: nothing is written.
    ASSERT_EQ(other.Lock(nodebase::LockFilePath(FilePath())), fw::CFileLock::Outcome::Locked);
    // Taken after the save that went through, so the comparison shows that the busy save added
    // nothing. The base already has unsaved edits then, and they stay in memory for another
    // attempt.
    const Bytes before = ReadFileBytes(FilePath());
    base.List.AddNode()->SetName("more");
    const NodeBaseFileResult busy = base.Save(FilePath());
    EXPECT_EQ(busy.outcome, Outcome::Busy);
    EXPECT_NE(busy.UserMessage().find("другая программа"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(FilePath()), before);
}

TEST_F(NodeBaseFileTest, StaleTemporariesOfTheWriterAreRemovedOnOpenAndSaveOnly) {
    WriteFileBytes(FilePath(), MakeFile(ThreeNodes()));
    // The shortest and the longest number that is still removed here, one digit and six. The names
    // to be kept each miss on one point: seven digits, a letter before the digit, no leading dot,
    // another base name, or something after .tmp.
    const std::vector<std::string> ours = {".NodeBase.dat.1.tmp", ".NodeBase.dat.123456.tmp"};
    const std::vector<std::string> notOurs = {".NodeBase.dat.1234567.tmp", ".NodeBase.dat.x1.tmp",
                                              "NodeBase.dat.12.tmp", ".Other.dat.12.tmp",
                                              ".NodeBase.dat.12.tmp.keep"};
    const auto make = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) WriteFileBytes(dir / name, Bytes(100, 1));
    };
    make(ours);
    make(notOurs);
    std::vector<std::string> expected = notOurs;
    expected.push_back("NodeBase.dat");
    std::sort(expected.begin(), expected.end());

    // While another program holds the lock (it may be writing one), none goes.
    {
        fw::CFileLock other;
        ASSERT_EQ(other.Lock(nodebase::LockFilePath(FilePath())), fw::CFileLock::Outcome::Locked);
        CNodeBase base;
        EXPECT_TRUE(base.Load(FilePath()).temporariesRemoved.empty());
        // The lock file exists by now but FolderNames leaves it out, so the sum holds exactly the
        // base, the foreign names and both temporaries.
        EXPECT_EQ(FolderNames().size(), expected.size() + ours.size());
    }
    CNodeBase base;
    // The block above has ended and its lock object is gone, so this load gets the lock and may
    // clear up. The files are then made again to show that a save clears up as well, using the
    // same base.
    EXPECT_EQ(base.Load(FilePath()).temporariesRemoved.size(), ours.size());
    EXPECT_EQ(FolderNames(), expected);

    make(ours);
    const NodeBaseFileResult saved = base.Save(FilePath());
    EXPECT_EQ(saved.outcome, Outcome::Saved);
    EXPECT_EQ(saved.temporariesRemoved.size(), ours.size());
    EXPECT_EQ(FolderNames(), expected);
}

// ---- the first-start copy of a shipped base ----

TEST_F(NodeBaseFileTest, FirstStartCopyAppearsWholeOrNotAtAllAndNeverOverAnExistingBase) {
    const std::filesystem::path program = dir.Path() / "program", user = dir.Path() / "user";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(user);
    // The size is 1204 + 100 × (312 + 10 × 254) = 286404 bytes. It must exceed the limit of 65536,
    // and it is written before that limit is set.
    CNodeList big;
    for (int n = 0; n < 100; ++n) {
        CNodeRecord* node = big.AddNode();
        node->SetName("node " + std::to_string(n));
        for (int d = 0; d < 10; ++d) node->AddDevice(CDeviceRecord());
    }
    const std::string shippedPath = nodebase::NodeBaseFilePath(program.string());
    ASSERT_TRUE(nodebase::WriteNodeBaseFile(shippedPath, big).Ok());
    const Bytes shipped = ReadFileBytes(shippedPath);

    // Files may grow to 64 KiB only: the copy (about 280 KiB) fails half-way.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool copiedWithoutRoom = nodebase::CopyShippedNodeBase(program.string(), user.string());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(copiedWithoutRoom);
    // is_empty counts every entry, so a lock file left behind would fail this too.
    EXPECT_TRUE(std::filesystem::is_empty(user)) << "no part of a copy, no temporary file";

    // The next start copies it whole.
    EXPECT_TRUE(nodebase::CopyShippedNodeBase(program.string(), user.string()));
    const std::string own = nodebase::NodeBaseFilePath(user.string());
    EXPECT_EQ(ReadFileBytes(own), shipped);
    // Once there, it is the user's: never copied over.
    WriteFileBytes(own, MakeFile(ThreeNodes()));
    // False means that nothing was copied, here because the user already has a base. It is the
    // same answer as for the failed copy above, so the return value alone doesn't tell the two
    // apart.
    EXPECT_FALSE(nodebase::CopyShippedNodeBase(program.string(), user.string()));
    EXPECT_EQ(ReadFileBytes(own), MakeFile(ThreeNodes()));
}
