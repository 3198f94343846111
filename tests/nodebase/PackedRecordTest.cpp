// The records keep their file bytes packed: every byte must come back as it
// was read or set, whatever lies behind a text's terminator, and equality
// must stay equality of those bytes. The reference is a plain byte image
// edited with the text field rules themselves.
#include "nodebase/NodeBase.h"
#include "nodebase/NodeBaseFile.h"
#include "nodebase/RecordText.h"
#include "tests/nodebase/NodeBaseBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

using namespace nbtest;

namespace {

constexpr std::size_t kField = nodebase::kTextFieldSize;

// What the file reader makes of bytes: every text field ends at its 50th byte.
template <std::size_t Size>
std::array<uint8_t, Size> Terminated(std::array<uint8_t, Size> image, std::size_t texts) {
    for (std::size_t f = 0; f < texts; ++f) image[f * kField + nodebase::kMaxTextLength] = 0;
    return image;
}

CDeviceRecord::Bytes DeviceImage(const std::string& name, const std::string& netNumber) {
    CDeviceRecord::Bytes image{};
    nodebase::WriteTextField(&image[0], name);
    nodebase::WriteTextField(&image[kField], netNumber);
    return image;
}

// Images whose packing is at its edges: nothing, only an integer's top byte,
// full-length fields, bytes behind terminators, one text in two places, and
// packings just under, at and over what fits inside the record.
std::vector<CDeviceRecord::Bytes> EdgeDeviceImages() {
    std::vector<CDeviceRecord::Bytes> images;
    images.push_back({});
    CDeviceRecord::Bytes top{};
    top[253] = 0x80;  // selected = INT32_MIN
    images.push_back(top);
    CDeviceRecord::Bytes full;
    full.fill(0xFF);
    images.push_back(Terminated(full, 5));
    CDeviceRecord::Bytes behind = DeviceImage("ab", "7");
    behind[kField - 2] = 'z';  // left there by a longer text once
    behind[3 * kField + 10] = 0x01;
    behind[3 * kField + 48] = 0x02;
    images.push_back(behind);
    images.push_back(DeviceImage("a", ""));  // the same bytes kept, in another field
    images.push_back(DeviceImage("", "a"));
    for (std::size_t payload : {49, 50, 51, 52, 100}) {
        CDeviceRecord::Bytes sized{};
        for (std::size_t i = 0; i < payload; ++i) sized[(i / 49) * kField + i % 49] = 'a' + i % 26;
        images.push_back(sized);
    }
    return images;
}

// Random bytes in every field, a zero now and then, as a damaged or old file may hold.
template <std::size_t Size>
std::array<uint8_t, Size> RandomImage(std::mt19937& random, std::size_t texts) {
    std::array<uint8_t, Size> image{};
    const std::size_t keep = random() % 51;  // how much of each field is set
    for (std::size_t i = 0; i < Size; ++i)
        if (i % kField < keep || i >= texts * kField)
            image[i] = random() % 4 == 0 ? 0 : uint8_t(random());
    return Terminated(image, texts);
}

std::string RandomText(std::mt19937& random) {
    std::string text(random() % 60, 'x');
    for (char& c : text) c = char(1 + random() % 255);
    return text;
}

TEST(PackedRecordTest, DeviceBytesComeBackExactlyAndEqualityIsByteEquality) {
    std::vector<CDeviceRecord::Bytes> images = EdgeDeviceImages();
    std::mt19937 random(254);
    for (int i = 0; i < 200; ++i) images.push_back(RandomImage<CDeviceRecord::kSize>(random, 5));
    for (std::size_t a = 0; a < images.size(); ++a) {
        const CDeviceRecord record(images[a]);
        ASSERT_EQ(record.ToBytes(), images[a]) << "image " << a;
        CDeviceRecord::Bytes written;
        written.fill(0xAA);
        record.ToBytes(written.data());
        ASSERT_EQ(written, images[a]) << "image " << a;
        for (std::size_t b = 0; b < images.size(); ++b)
            ASSERT_EQ(record == CDeviceRecord(images[b]), images[a] == images[b]) << a << ", " << b;
    }
}

TEST(PackedRecordTest, NodeDataBytesComeBackExactly) {
    std::mt19937 random(208);
    std::vector<CNodeRecord::DataBytes> images(1);
    images.front()[203] = 0x7F;  // reserved, top byte only
    for (int i = 0; i < 200; ++i) images.push_back(RandomImage<CNodeRecord::kDataSize>(random, 4));
    for (const auto& image : images) {
        CNodeRecord node;
        node.DataFromBytes(image.data());
        ASSERT_EQ(node.DataToBytes(), image);
        EXPECT_EQ(node.Reserved(), nodebase::ReadInt32(&image[200]));
        EXPECT_EQ(node.Selected(), nodebase::ReadInt32(&image[204]));
        EXPECT_EQ(node.Name(), nodebase::ReadTextField(&image[0]));
        EXPECT_EQ(node.Note(), nodebase::ReadTextField(&image[150]));
    }
}

TEST(PackedRecordTest, FromBytesEndsEveryTextAtItsLastByte) {
    CDeviceRecord::Bytes full;
    full.fill('q');
    CDeviceRecord device;
    device.FromBytes(full.data());
    EXPECT_EQ(device.ToBytes(), Terminated(full, 5));
    EXPECT_EQ(device.Name(), std::string(49, 'q'));
    EXPECT_EQ(device.Selected(), 0x71717171);
    std::array<uint8_t, CNodeRecord::kDataSize> data;
    data.fill('q');
    CNodeRecord node;
    node.DataFromBytes(data.data());
    EXPECT_EQ(node.DataToBytes(), Terminated(data, 4));
    EXPECT_EQ(node.Phone(), std::string(49, 'q'));
}

// Every setter on records of every packing, step by step against the plain image.
TEST(PackedRecordTest, SettersChangeOnlyWhatTheFieldRulesChange) {
    std::mt19937 random(50);
    for (int run = 0; run < 100; ++run) {
        CDeviceRecord::Bytes image =
            run == 0 ? CDeviceRecord::Bytes{} : RandomImage<CDeviceRecord::kSize>(random, 5);
        CDeviceRecord device(image);
        for (int step = 0; step < 30; ++step) {
            const std::size_t field = random() % 6;
            if (field == 5) {
                const int32_t value = random() % 3 == 0 ? 0 : int32_t(random());
                nodebase::WriteInt32(&image[250], value);
                device.SetSelected(value);
            } else {
                const std::string text = RandomText(random);
                nodebase::WriteTextField(&image[field * kField], text);
                using Setter = void (CDeviceRecord::*)(std::string_view);
                const Setter setters[] = {&CDeviceRecord::SetName, &CDeviceRecord::SetNetNumber,
                                          &CDeviceRecord::SetIpAddress, &CDeviceRecord::SetIpPort,
                                          &CDeviceRecord::SetNote};
                (device.*setters[field])(text);
            }
            ASSERT_EQ(device.ToBytes(), image) << "run " << run << ", step " << step;
            ASSERT_TRUE(device == CDeviceRecord(image));
        }
        EXPECT_EQ(device.Name(), nodebase::ReadTextField(&image[0]));
        EXPECT_EQ(device.NetNumber(), nodebase::ReadTextField(&image[50]));
        EXPECT_EQ(device.IpAddress(), nodebase::ReadTextField(&image[100]));
        EXPECT_EQ(device.IpPort(), nodebase::ReadTextField(&image[150]));
        EXPECT_EQ(device.Note(), nodebase::ReadTextField(&image[200]));
        EXPECT_EQ(device.Selected(), nodebase::ReadInt32(&image[250]));
    }
}

TEST(PackedRecordTest, NodeSettersChangeOnlyWhatTheFieldRulesChange) {
    std::mt19937 random(4);
    for (int run = 0; run < 100; ++run) {
        CNodeRecord::DataBytes image = RandomImage<CNodeRecord::kDataSize>(random, 4);
        CNodeRecord node;
        node.DataFromBytes(image.data());
        for (int step = 0; step < 30; ++step) {
            const std::size_t field = random() % 6;
            const int32_t value = random() % 3 == 0 ? 0 : int32_t(random());
            if (field == 4) {
                nodebase::WriteInt32(&image[200], value);
                node.SetReserved(value);
            } else if (field == 5) {
                nodebase::WriteInt32(&image[204], value);
                node.SetSelected(value);
            } else {
                const std::string text = RandomText(random);
                nodebase::WriteTextField(&image[field * kField], text);
                using Setter = void (CNodeRecord::*)(std::string_view);
                const Setter setters[] = {&CNodeRecord::SetName, &CNodeRecord::SetConnectionType,
                                          &CNodeRecord::SetPhone, &CNodeRecord::SetNote};
                (node.*setters[field])(text);
            }
            ASSERT_EQ(node.DataToBytes(), image) << "run " << run << ", step " << step;
        }
    }
}

TEST(PackedRecordTest, CopiesAndMovesOfLongRecordsAreIndependent) {
    CDeviceRecord::Bytes full;
    full.fill('w');
    const CDeviceRecord::Bytes image = Terminated(full, 5);
    CDeviceRecord original(image);
    CDeviceRecord copy = original;
    copy.SetNote("n");
    EXPECT_EQ(original.ToBytes(), image);
    EXPECT_NE(copy.ToBytes(), image);
    copy = original;
    EXPECT_TRUE(copy == original);
    CDeviceRecord& self = copy;
    copy = self;
    EXPECT_EQ(copy.ToBytes(), image);

    CDeviceRecord moved = std::move(copy);
    EXPECT_EQ(moved.ToBytes(), image);
    EXPECT_EQ(copy.ToBytes(), CDeviceRecord::Bytes{}) << "a moved-from record is zero";  // NOLINT
    copy = CDeviceRecord(DeviceImage("short", "1"));
    moved = std::move(copy);
    EXPECT_EQ(moved.ToBytes(), DeviceImage("short", "1"));

    // A node's devices are records of their own: a device got, changed and
    // set back changes only that device.
    CNodeRecord node;
    node.AddDevice(original);
    node.AddDevice(CDeviceRecord(DeviceImage("second", "2")));
    CDeviceRecord first = node.GetDevice(0);
    first.SetName("first");
    EXPECT_EQ(node.GetDevice(0).ToBytes(), image);
    node.SetDevice(0, first);
    node.RemoveDeviceAt(1);
    ASSERT_EQ(node.GetDeviceCount(), 1);
    CDeviceRecord::Bytes expected = image;
    nodebase::WriteTextField(&expected[0], "first");
    EXPECT_EQ(node.GetDevice(0).ToBytes(), expected);
    node.Clear();
    EXPECT_EQ(node.DataToBytes(), CNodeRecord::DataBytes{});
    EXPECT_EQ(node.GetDeviceCount(), 0);
}

// Through the file: records of random bytes with full fields and bytes
// behind terminators load and save to the very same file.
TEST(PackedRecordTest, FileOfArbitraryRecordBytesSavesBackIdentically) {
    std::mt19937 random(1204);
    Bytes file;
    AppendZeros(file, 200);
    AppendInt(file, 40);
    AppendZeros(file, 1000);
    for (int n = 0; n < 40; ++n) {
        const auto data = RandomImage<CNodeRecord::kDataSize>(random, 4);
        file.insert(file.end(), data.begin(), data.end());
        const int32_t devices = int32_t(random() % 12);
        AppendInt(file, devices);
        AppendZeros(file, 100);
        for (int32_t d = 0; d < devices; ++d) {
            const auto device = RandomImage<CDeviceRecord::kSize>(random, 5);
            file.insert(file.end(), device.begin(), device.end());
        }
    }
    testsupport::TempFolder dir;
    const std::string path = nodebase::NodeBaseFilePath(dir.Path().string());
    WriteFileBytes(path, file);
    CNodeBase base;
    ASSERT_EQ(base.Load(path).outcome, NodeBaseFileResult::Outcome::Loaded);
    EXPECT_FALSE(base.HasUnsavedEdits());
    // A changed flag and back again: the save writes the list, not the old file.
    base.List.GetNodeAt(0)->SetSelected(12345);
    ASSERT_TRUE(base.Save(path).Ok());
    base.List.GetNodeAt(0)->SetSelected(nodebase::ReadInt32(&file[1204 + 204]));
    ASSERT_TRUE(base.Save(path).Ok());
    EXPECT_EQ(ReadFileBytes(path), file);
}

}  // namespace
