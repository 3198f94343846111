#include "base/FileStamp.h"

#include "base/RegularFile.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fw {

namespace {

constexpr uint64_t kMultiplier = 0xFF51AFD7ED558CCDull;

uint64_t Mixed(uint64_t lane, uint64_t word) {
    lane ^= word;
    lane *= kMultiplier;
    return lane ^ (lane >> 32);
}

uint64_t WordAt(const unsigned char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace

void CContentHash::MixStripes(const unsigned char* bytes, std::size_t stripes) {
    static_assert(kLanes == 8);
    // The lanes in named locals, each its own register: as an array the
    // compiler may go through memory with vector code slower than scalar.
    uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
    uint64_t e = lanes_[4], f = lanes_[5], g = lanes_[6], h = lanes_[7];
    for (; stripes > 0; --stripes, bytes += kStripe) {
        a = Mixed(a, WordAt(bytes));
        b = Mixed(b, WordAt(bytes + 8));
        c = Mixed(c, WordAt(bytes + 16));
        d = Mixed(d, WordAt(bytes + 24));
        e = Mixed(e, WordAt(bytes + 32));
        f = Mixed(f, WordAt(bytes + 40));
        g = Mixed(g, WordAt(bytes + 48));
        h = Mixed(h, WordAt(bytes + 56));
    }
    lanes_[0] = a, lanes_[1] = b, lanes_[2] = c, lanes_[3] = d;
    lanes_[4] = e, lanes_[5] = f, lanes_[6] = g, lanes_[7] = h;
}

void CContentHash::Add(const void* data, std::size_t size) {
    if (size == 0) return;  // an empty piece may come without any bytes behind it
    const auto* bytes = static_cast<const unsigned char*>(data);
    length_ += size;
    if (carried_ > 0) {
        const std::size_t taken = std::min(size, kStripe - carried_);
        std::memcpy(carry_ + carried_, bytes, taken);
        carried_ += taken;
        bytes += taken;
        size -= taken;
        // A piece too short to complete the carried stripe keeps it for the next.
        if (carried_ < kStripe) return;
        MixStripes(carry_, 1);
        carried_ = 0;
    }
    MixStripes(bytes, size / kStripe);
    carried_ = size % kStripe;
    std::memcpy(carry_, bytes + size - carried_, carried_);
}

uint64_t CContentHash::Value() const {
    // The unfinished stripe, zero-padded, then the length, which tells the
    // padding from zero bytes; the lanes are folded into one another.
    CContentHash last = *this;
    std::memset(last.carry_ + carried_, 0, kStripe - carried_);
    last.MixStripes(last.carry_, 1);
    uint64_t value = length_;
    for (const uint64_t lane : last.lanes_) value = Mixed(value, lane);
    return Mixed(value, value >> 29);
}

uint64_t HashOf(std::string_view bytes) {
    CContentHash hash;
    hash.Add(bytes);
    return hash.Value();
}

namespace {

#ifdef _WIN32
FileIdentity FromStat(const struct _stat64& info) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = uint64_t(info.st_dev);
    identity.inode = uint64_t(info.st_ino);
    identity.size = uint64_t(info.st_size);
    identity.modifiedNs = int64_t(info.st_mtime) * 1000000000;
    identity.changedNs = int64_t(info.st_ctime) * 1000000000;
    return identity;
}
#else
FileIdentity FromStat(const struct stat& info) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = uint64_t(info.st_dev);
    identity.inode = uint64_t(info.st_ino);
    identity.size = uint64_t(info.st_size);
    identity.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changedNs = int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return identity;
}
#endif

}  // namespace

#ifdef _WIN32
FileIdentity IdentityOf(std::FILE* file) {
    struct _stat64 info {};
    return file && ::_fstat64(::_fileno(file), &info) == 0 ? FromStat(info) : FileIdentity{};
}

FileIdentity IdentityOf(const std::string& path) {
    struct _stat64 info {};
    const std::wstring wide =
        std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
    return ::_wstat64(wide.c_str(), &info) == 0 ? FromStat(info) : FileIdentity{};
}
#else
FileIdentity IdentityOf(std::FILE* file) {
    struct stat info {};
    return file && ::fstat(::fileno(file), &info) == 0 ? FromStat(info) : FileIdentity{};
}

FileIdentity IdentityOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? FromStat(info) : FileIdentity{};
}
#endif

bool ChangedSince(const std::string& path, const FileStamp& seen) {
    const FileIdentity now = IdentityOf(path);
    if (now == seen.identity) return false;
    if (now.exists != seen.identity.exists) return true;
    RegularFileOpen opened = OpenRegularFile(path);
    if (opened.outcome != RegularFileOpen::Outcome::Opened) return true;
    CContentHash hash;
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, opened.file.get())) > 0)
        hash.Add(buffer, got);
    return std::ferror(opened.file.get()) != 0 || hash.Value() != seen.hash;
}

}  // namespace fw
