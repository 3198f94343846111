#include "base/FileStamp.h"

#include "base/RegularFile.h"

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

void CContentHash::Mix(uint64_t word) {
    state_ ^= word;
    state_ *= 0xFF51AFD7ED558CCDull;
    state_ ^= state_ >> 32;
}

void CContentHash::Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    length_ += size;
    while (size > 0 && carried_ > 0) {
        carry_[carried_++] = *bytes++;
        --size;
        if (carried_ == sizeof carry_) {
            uint64_t word;
            std::memcpy(&word, carry_, sizeof word);
            Mix(word);
            carried_ = 0;
        }
    }
    // A piece too short to complete the carried word keeps it for the next.
    if (carried_ > 0) return;
    for (; size >= 8; size -= 8, bytes += 8) {
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        Mix(word);
    }
    std::memcpy(carry_, bytes, size);
    carried_ = size;
}

uint64_t CContentHash::Value() const {
    CContentHash last = *this;
    uint64_t tail = 0;
    std::memcpy(&tail, carry_, carried_);
    last.Mix(tail ^ (uint64_t(carried_) << 56));
    last.Mix(length_);
    return last.state_;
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
