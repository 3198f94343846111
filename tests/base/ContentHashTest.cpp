// The content hash of a file's bytes must not depend on how they were cut
// into pieces: a save hashes what it writes piece by piece, a later read
// hashes the file.
#include "base/FileStamp.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
