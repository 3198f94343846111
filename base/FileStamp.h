// What a program saw of a file when it read it, so that before replacing
// the file it can tell whether someone else has written it since: the
// file's identity (device, inode, size, change times) and a hash of its
// content. A rename over the file gives it a new inode, so the identity
// alone tells a change made by another atomic writer; the hash tells a
// change from content that is byte for byte the same. No Qt here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// A 64-bit hash of a byte stream fed in pieces; the same bytes give the
// same value however they are cut. Meant to tell changed content, not to
// resist someone forging it, and held in memory only (never stored), so its
// values may change from one build to the next. The words of a stripe go to
// independent lanes: a single chain of multiplies would wait on each one,
// and a save hashes every byte of a file of many megabytes.
class CContentHash {
public:
    void Add(const void* data, std::size_t size);
    void Add(std::string_view bytes) { Add(bytes.data(), bytes.size()); }
    uint64_t Value() const;

private:
    static constexpr std::size_t kLanes = 8;
    static constexpr std::size_t kStripe = kLanes * sizeof(uint64_t);
    void MixStripes(const unsigned char* bytes, std::size_t stripes);
    uint64_t lanes_[kLanes] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                               0x27D4EB2F165667C5ull, 0x85EBCA77C2B2AE63ull, 0x94D049BB133111EBull,
                               0xBF58476D1CE4E5B9ull, 0xD6E8FEB86659FD93ull};
    uint64_t length_ = 0;
    unsigned char carry_[kStripe] = {};
    std::size_t carried_ = 0;
};

uint64_t HashOf(std::string_view bytes);

struct FileIdentity {
    bool exists = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0, changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Of an open file, and of whatever the path names now (exists false when
// nothing).
FileIdentity IdentityOf(std::FILE* file);
FileIdentity IdentityOf(const std::string& path);

struct FileStamp {
    FileIdentity identity;
    uint64_t hash = 0;  // of the whole content; 0 for a missing file
};

// Whether the file at path is no longer what `seen` describes: another file
// (or none, or one where there was none), or other content. A file with a
// new identity but the same content is the same. Reads the file only when
// its identity changed; a file that cannot be read counts as changed.
bool ChangedSince(const std::string& path, const FileStamp& seen);

}  // namespace fw
