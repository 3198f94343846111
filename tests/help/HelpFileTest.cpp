// The help file the HELP button opens: bin/talvik.chm as compiled by the
// build. Its pages are stored compressed, so only the file's header is read:
// the CHM signature and the language that tells viewers to decode the pages
// as Windows-1251.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kHelpFile = TALVIK_HELP_FILE;

std::vector<unsigned char> ReadHeader(std::size_t size) {
    std::ifstream file(kHelpFile, std::ios::binary);
    std::vector<unsigned char> bytes(size);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

std::uint32_t LittleEndian32(const std::vector<unsigned char>& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// ITSF header: signature, version, header length, ..., language ID at 0x14.
constexpr std::size_t kHeaderSize = 0x18;
constexpr std::uint32_t kRussian = 0x419;

TEST(HelpFile, LiesBesideTheProgramUnderTheNameTheHelpButtonOpens) {
    ASSERT_TRUE(fs::is_regular_file(kHelpFile)) << kHelpFile;
    EXPECT_EQ(kHelpFile.filename(), "talvik.chm");
}

TEST(HelpFile, StartsWithTheChmSignature) {
    const std::vector<unsigned char> header = ReadHeader(kHeaderSize);
    ASSERT_EQ(header.size(), kHeaderSize);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "ITSF");
    EXPECT_EQ(LittleEndian32(header, 4), 3u) << "ITSF version";
}

TEST(HelpFile, IsMarkedRussianSoViewersReadThePagesAsWindows1251) {
    const std::vector<unsigned char> header = ReadHeader(kHeaderSize);
    ASSERT_EQ(header.size(), kHeaderSize);
    EXPECT_EQ(LittleEndian32(header, 0x14), kRussian);
}

TEST(HelpFile, HoldsMoreThanAnEmptyProject) {
    // Ten compressed pages with their contents and index come to some
    // kilobytes; an empty or truncated compile is far below that.
    ASSERT_TRUE(fs::is_regular_file(kHelpFile));
    EXPECT_GT(fs::file_size(kHelpFile), 2u * 1024u);
}

}  // namespace
