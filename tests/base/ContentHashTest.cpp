// The content hash of a file's bytes must not depend on how they were cut
// into pieces: a save hashes what it writes piece by piece, a later read
// hashes the file.
#include "base/FileStamp.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(ContentHashTest, PiecesGiveTheHashOfTheWhole) {
    std::string bytes(1205, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 131 + 7);
    // Cut points: empty pieces, pieces shorter than a word after a carry,
    // pieces that complete a carried word exactly, an empty last piece.
    const std::vector<std::vector<std::size_t>> cuts = {{},           {0},
                                                        {3, 5},       {3, 4, 5, 13},
                                                        {4, 12},      {1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                        {1204, 1205}, {1201, 1203, 1205}};
    const uint64_t whole = fw::HashOf(bytes);
    for (const auto& points : cuts) {
        fw::CContentHash hash;
        std::size_t from = 0;
        for (std::size_t to : points) {
            hash.Add(std::string_view(bytes).substr(from, to - from));
            from = to;
        }
        hash.Add(std::string_view(bytes).substr(from));
        hash.Add(std::string_view());
        EXPECT_EQ(hash.Value(), whole) << "cut into " << points.size() + 2 << " pieces";
    }
    EXPECT_NE(fw::HashOf(bytes.substr(0, 1204)), whole);
}

// Every way of cutting a few stripes' worth of bytes into three pieces, the
// cut points anywhere (inside a word, at a stripe's end, at either end).
TEST(ContentHashTest, AnyCutIntoPiecesGivesTheHashOfTheWhole) {
    std::string bytes(150, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 37 + 11);
    const std::string_view all(bytes);
    const uint64_t whole = fw::HashOf(all);
    for (std::size_t first = 0; first <= all.size(); ++first) {
        for (std::size_t second = first; second <= all.size(); ++second) {
            fw::CContentHash hash;
            hash.Add(all.substr(0, first));
            hash.Add(all.substr(first, second - first));
            hash.Add(all.substr(second));
            ASSERT_EQ(hash.Value(), whole) << "cut at " << first << " and " << second;
        }
    }
}

// The padding of an unfinished stripe is not content: runs of zero bytes of
// every length differ, and so does every single bit changed.
TEST(ContentHashTest, LengthAndEveryBitTell) {
    std::set<uint64_t> seen;
    for (std::size_t length = 0; length <= 200; ++length)
        EXPECT_TRUE(seen.insert(fw::HashOf(std::string(length, '\0'))).second) << length;
    std::string bytes(130, 'a');
    const uint64_t original = fw::HashOf(bytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            bytes[at] = char(bytes[at] ^ (1 << bit));
            EXPECT_NE(fw::HashOf(bytes), original) << "byte " << at << " bit " << bit;
            bytes[at] = char(bytes[at] ^ (1 << bit));
        }
    }
}

}  // namespace
