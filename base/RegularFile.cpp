// Comparing a file with bytes: the same on every platform but for the
// mapping of the file's pages, which only the POSIX systems take here.
#include "base/RegularFile.h"

#include <cstring>
#include <vector>

#ifndef _WIN32
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fw {

using Outcome = RegularFileOpen::Outcome;

bool FileHoldsBytes(const std::string& path, std::string_view bytes) {
    bool given = false;
    return FileHoldsBytes(path, bytes.size(), [&]() -> std::string_view {
        if (given) return {};
        given = true;
        return bytes;
    });
}

namespace {

// Compares the pieces with what `next(want)` gives of the file, until the
// first difference; false also when the file gives less.
template <class FileBytes>
bool PiecesMatch(uint64_t size, const ByteSource& content, FileBytes&& next) {
    uint64_t compared = 0;
    for (std::string_view piece = content(); !piece.empty(); piece = content()) {
        if (compared + piece.size() > size) return false;
        const char* held = next(piece.size());
        if (!held || std::memcmp(held, piece.data(), piece.size()) != 0) return false;
        compared += piece.size();
    }
    return compared == size;
}

}  // namespace

bool FileHoldsBytes(const std::string& path, uint64_t size, const ByteSource& content) {
    RegularFileOpen opened = OpenRegularFile(path, size);
    if (opened.outcome != Outcome::Opened || opened.size != size) return false;
    std::FILE* file = opened.file.get();
#ifndef _WIN32
    // The file's pages compared where they lie, without copying them out.
    if (size > 0) {
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, ::fileno(file), 0);
        if (mapped != MAP_FAILED) {
            ::madvise(mapped, size, MADV_SEQUENTIAL);
            char* const start = static_cast<char*>(mapped);
            const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
            char* at = start;
            char* released = start;
            const bool same = PiecesMatch(size, content, [&](std::size_t want) {
                // The pages compared leave this process (the page cache keeps
                // them): a large file mapped whole would count in full in its
                // peak resident size.
                char* const compared = start + std::size_t(at - start) / page * page;
                if (compared > released) {
                    ::madvise(released, std::size_t(compared - released), MADV_DONTNEED);
                    released = compared;
                }
                const char* piece = at;
                at += want;
                return piece;
            });
            ::munmap(mapped, size);
            // A file that grew after its size was taken is not the same.
            struct stat info {};
            return same && ::fstat(::fileno(file), &info) == 0 && uint64_t(info.st_size) == size;
        }
    }
#endif
    // Large reads straight into the buffer: no second copy through stdio's.
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::vector<char> chunk;
    const bool same = PiecesMatch(size, content, [&](std::size_t want) -> const char* {
        if (chunk.size() < want) chunk.resize(want);
        return std::fread(chunk.data(), 1, want, file) == want ? chunk.data() : nullptr;
    });
    // Nothing more: the file did not grow while it was read.
    return same && std::fgetc(file) == EOF && !std::ferror(file);
}

}  // namespace fw
