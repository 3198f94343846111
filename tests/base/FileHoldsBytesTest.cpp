// Comparing a file of several megabytes with content given piece by piece:
// the pages already compared are released on the way, and a difference
// anywhere, in any piece, must still be seen.
#include "base/RegularFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string Content(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = char((i * 2654435761u) >> 13);
    return bytes;
}

// The content in pieces of `piece` bytes (the last one shorter).
fw::ByteSource Pieces(const std::string& bytes, std::size_t piece) {
    return [&bytes, piece, at = std::size_t(0)]() mutable {
        const std::string_view next = std::string_view(bytes).substr(at, piece);
        at += next.size();
        return next;
    };
}

TEST(FileHoldsBytesTest, LargeFileInPiecesFindsEveryDifference) {
    const std::size_t size = (5u << 20) + 3;
    const std::string file = Content(size);
    testsupport::TempFolder dir;
    const std::string path = dir / "large.dat";
    std::ofstream(path, std::ios::binary).write(file.data(), std::streamsize(file.size()));

    struct Case {
        const char* what;
        std::size_t changed;  // the byte flipped in the content; size: none
        bool same;
    };
    const Case cases[] = {
        {"the same bytes", size, true},         {"first byte", 0, false},
        {"in the third piece", 2500000, false}, {"last page", size - 4000, false},
        {"last byte", size - 1, false},
    };
    for (std::size_t piece : {std::size_t(1) << 20, std::size_t(1000003), std::size_t(4096)}) {
        for (const Case& c : cases) {
            std::string content = file;
            if (c.changed < size) content[c.changed] ^= 0x40;
            EXPECT_EQ(fw::FileHoldsBytes(path, size, Pieces(content, piece)), c.same)
                << c.what << ", pieces of " << piece;
        }
    }
    EXPECT_FALSE(fw::FileHoldsBytes(path, size - 1, Pieces(file.substr(0, size - 1), 1 << 20)));
    EXPECT_TRUE(fw::FileHoldsBytes(path, file)) << "the file itself is unchanged";
}

}  // namespace
