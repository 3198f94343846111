#include "nodebase/NodeBaseFile.h"

#include "base/AtomicFile.h"
#include "base/FileLock.h"
#include "base/FsPath.h"
#include "base/RegularFile.h"
#include "base/SystemError.h"
#include "nodebase/RecordText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace nodebase {
namespace {

using Outcome = NodeBaseFileResult::Outcome;
using Damage = NodeBaseFileResult::Damage;

constexpr std::size_t kIoBuffer = 1 << 16;

void SetSystemError(NodeBaseFileResult& result, Outcome outcome, int error) {
    result.outcome = outcome;
    result.systemError = error;
    result.systemMessage = fw::SystemErrorText(error);
}

using fw::FilePtr;

// Sequential reader that tells a short read at the end from a read error,
// and hashes every byte it reads.
class BlockReader {
public:
    explicit BlockReader(std::FILE* file) : m_file(file) {}
    bool Read(uint8_t* into, std::size_t size) {
        const std::size_t got = std::fread(into, 1, size, m_file);
        m_hash.Add(into, got);
        if (got == size) {
            m_used += size;
            return true;
        }
        if (std::ferror(m_file)) m_error = errno ? errno : EIO;
        return false;
    }
    bool AtEnd() {
        const int c = std::fgetc(m_file);
        if (c != EOF) {
            const unsigned char byte = static_cast<unsigned char>(c);
            m_hash.Add(&byte, 1);
            return false;
        }
        if (std::ferror(m_file)) m_error = errno ? errno : EIO;
        return true;
    }
    // Reads what is left unread, for the hash of the whole file.
    void Drain() {
        std::array<char, 1 << 16> buffer{};
        std::size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), m_file)) > 0)
            m_hash.Add(buffer.data(), got);
        if (std::ferror(m_file) && !m_error) m_error = errno ? errno : EIO;
    }
    uint64_t Used() const { return m_used; }
    int Error() const { return m_error; }
    uint64_t Hash() const { return m_hash.Value(); }

private:
    std::FILE* m_file;
    uint64_t m_used = 0;
    int m_error = 0;
    fw::CContentHash m_hash;
};

// How long a save waits for another program's save of the same file.
constexpr auto kLockWait = std::chrono::seconds(5);

// Takes the file's lock; false with the outcome set when it cannot.
bool LockFile(const std::string& path, fw::CFileLock& lock, NodeBaseFileResult& result,
              std::chrono::milliseconds wait) {
    switch (lock.Lock(LockFilePath(path), wait)) {
        case fw::CFileLock::Outcome::Locked:
            return true;
        case fw::CFileLock::Outcome::Busy:
            result.outcome = Outcome::Busy;
            return false;
        case fw::CFileLock::Outcome::Failed:
            break;
    }
    SetSystemError(result, Outcome::WriteFailed, lock.SystemError());
    return false;
}

// How many records of `size` bytes the rest of the file can hold at most.
std::size_t Fits(uint64_t fileSize, uint64_t used, std::size_t size) {
    // The comparison comes first because the unsigned difference would wrap around. With 1000
    // bytes left and records of 254 bytes the result is 3.
    return fileSize > used ? static_cast<std::size_t>((fileSize - used) / size) : 0;
}

void MarkDamaged(NodeBaseFileResult& result, Damage damage) {
    result.outcome = Outcome::Damaged;
    result.damage = damage;
}

bool AllZero(const uint8_t* bytes, std::size_t size) {
    return std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; });
}

// The texts lead each record: four in a node's data part, five in a device.
constexpr std::size_t kNodeTexts = 4, kDeviceTexts = 5;

// Whether the record's first `texts` fields end at their last byte, as the
// record gives them back.
bool TextsEnded(const uint8_t* record, std::size_t texts) {
    for (std::size_t f = 0; f < texts; ++f)
        if (record[f * kTextFieldSize + kMaxTextLength] != 0) return false;
    return true;
}

// Reads the node blocks; stops at the first short read or impossible count.
// Tells whether the blocks are byte for byte what the list saves.
bool ReadNodes(BlockReader& reader, NodeBaseFileResult& result, CNodeList& list) {
    const int32_t declared = result.declaredNodes;
    list.ReserveNodes(std::min<std::size_t>(
        std::size_t(declared), Fits(result.fileSize, reader.Used(), kNodeBlockHeaderSize)));
    std::array<uint8_t, kNodeBlockHeaderSize> block{};
    CDeviceRecord::Bytes deviceBytes{};
    constexpr std::size_t kReserved = kDeviceCountOffset + 4;
    bool asSaved = true;
    for (int32_t n = 0; n < declared; ++n) {
        if (!reader.Read(block.data(), block.size())) {
            result.damagedNode = n;
            MarkDamaged(result, Damage::TruncatedNode);
            return false;
        }
        CNodeRecord* node = list.AddNode();
        node->DataFromBytes(block.data());
        asSaved = asSaved && TextsEnded(block.data(), kNodeTexts) &&
                  AllZero(&block[kReserved], kNodeBlockHeaderSize - kReserved);
        ++result.nodesRead;
        const int32_t devices = ReadInt32(&block[kDeviceCountOffset]);
        if (devices < 0) {
            result.damagedNode = n;
            result.declaredDevices = devices;
            MarkDamaged(result, Damage::NegativeDeviceCount);
            return false;
        }
        node->ReserveDevices(std::min<std::size_t>(
            std::size_t(devices), Fits(result.fileSize, reader.Used(), CDeviceRecord::kSize)));
        for (int32_t d = 0; d < devices; ++d) {
            if (!reader.Read(deviceBytes.data(), deviceBytes.size())) {
                result.damagedNode = n;
                result.declaredDevices = devices;
                result.devicesOfDamagedNode = d;
                MarkDamaged(result, Damage::TruncatedDevice);
                return false;
            }
            node->AddDevice(CDeviceRecord(deviceBytes));
            asSaved = asSaved && TextsEnded(deviceBytes.data(), kDeviceTexts);
            ++result.devicesRead;
        }
    }
    if (!reader.AtEnd()) {
        MarkDamaged(result, Damage::TrailingBytes);
        return false;
    }
    return asSaved;
}

bool ContentsEqual(const fs::path& a, const fs::path& b) {
    std::error_code ecA, ecB;
    // A failed file_size returns the same value for both files and they would seem equal; the
    // error codes rule that out.
    if (fs::file_size(a, ecA) != fs::file_size(b, ecB) || ecA || ecB) return false;
    std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
    if (!left || !right) return false;
    std::array<char, 8192> bufLeft{}, bufRight{};
    // The last, short read sets the end-of-file state, but gcount still gives its length, so it is
    // compared before the loop ends: 10000 bytes go as 8192 and 1808.
    while (left && right) {
        left.read(bufLeft.data(), bufLeft.size());
        right.read(bufRight.data(), bufRight.size());
        if (left.gcount() != right.gcount()) return false;
        if (!std::equal(bufLeft.begin(), bufLeft.begin() + left.gcount(), bufRight.begin()))
            return false;
    }
    return left.eof() && right.eof();
}

// The file's bytes a piece of whole node blocks at a time: neither the
// comparison with the file nor the write needs the whole file in memory,
// and a piece that fits the processor's cache is filled and used at once.
// Every byte of a piece is written once: the records' own zeros and the
// reserved bytes, no zero-filled piece written over again.
class FileContent {
public:
    explicit FileContent(const CNodeList& list) : m_list(list) {}

    uint64_t Size() const {
        uint64_t size = kFileHeaderSize;
        for (int n = 0; n < m_list.GetNodeCount(); ++n)
            size += kNodeBlockHeaderSize +
                    uint64_t(m_list.GetNodeAt(n)->GetDeviceCount()) * CDeviceRecord::kSize;
        return size;
    }

    // The next piece; empty after the last node.
    std::string_view Next() {
        constexpr std::size_t kPiece = std::size_t(1) << 20;
        m_used = 0;
        if (m_node < 0) {
            uint8_t* header = Take(kFileHeaderSize);
            std::memset(header, 0, kFileHeaderSize);
            WriteInt32(&header[kNodeCountOffset], m_list.GetNodeCount());
            m_node = 0;
        }
        for (; m_node < m_list.GetNodeCount() && m_used < kPiece; ++m_node)
            AppendNode(*m_list.GetNodeAt(m_node));
        return {reinterpret_cast<const char*>(m_piece.data()), m_used};
    }

private:
    // `size` more bytes at the piece's end, as they were left.
    uint8_t* Take(std::size_t size) {
        if (m_piece.size() < m_used + size) m_piece.resize(m_used + size);
        uint8_t* at = m_piece.data() + m_used;
        m_used += size;
        return at;
    }

    void AppendNode(const CNodeRecord& node) {
        const int devices = node.GetDeviceCount();
        uint8_t* block = Take(kNodeBlockHeaderSize + std::size_t(devices) * CDeviceRecord::kSize);
        node.DataToBytes(block);
        WriteInt32(&block[kDeviceCountOffset], devices);
        constexpr std::size_t kReserved = kDeviceCountOffset + 4;
        std::memset(block + kReserved, 0, kNodeBlockHeaderSize - kReserved);
        uint8_t* device = block + kNodeBlockHeaderSize;
        for (int d = 0; d < devices; ++d, device += CDeviceRecord::kSize)
            node.DeviceToBytes(d, device);
    }

    const CNodeList& m_list;
    int m_node = -1;  // the next node; -1 before the header
    std::vector<uint8_t> m_piece;
    std::size_t m_used = 0;  // of m_piece: the current piece
};

}  // namespace

std::string NodeBaseFilePath(const std::string& programDir) {
    return fw::Utf8Path(fw::FsPath(programDir) / kFileName);
}

NodeBaseFileResult ReadNodeBaseFile(const std::string& path, CNodeList& list) {
    NodeBaseFileResult result;
    result.path = path;
    fw::RegularFileOpen opened = fw::OpenRegularFile(path);
    switch (opened.outcome) {
        case fw::RegularFileOpen::Outcome::Opened:
            break;
        case fw::RegularFileOpen::Outcome::Missing:
            list.RemoveAll();
            result.outcome = Outcome::Missing;
            return result;
        case fw::RegularFileOpen::Outcome::Failed:
            SetSystemError(result, Outcome::OpenFailed,
                           opened.systemError ? opened.systemError : EIO);
            result.stamp.identity = fw::IdentityOf(path);
            return result;
        case fw::RegularFileOpen::Outcome::NotRegular:
            result.outcome = Outcome::NotRegular;
            result.stamp.identity = fw::IdentityOf(path);
            return result;
        case fw::RegularFileOpen::Outcome::TooLarge:
            result.outcome = Outcome::TooLarge;
            result.fileSize = opened.size;
            result.stamp.identity = fw::IdentityOf(path);
            return result;
    }
    FilePtr file = std::move(opened.file);
    std::setvbuf(file.get(), nullptr, _IOFBF, kIoBuffer);
    result.fileSize = opened.size;
    result.stamp.identity = fw::IdentityOf(file.get());

    list.RemoveAll();
    BlockReader reader(file.get());
    std::array<uint8_t, kFileHeaderSize> header{};
    if (reader.Read(header.data(), header.size())) {
        result.declaredNodes = ReadInt32(&header[kNodeCountOffset]);
        if (result.declaredNodes < 0)
            MarkDamaged(result, Damage::NegativeNodeCount);
        else
            result.holdsListBytes =
                ReadNodes(reader, result, list) && AllZero(&header[0], kNodeCountOffset) &&
                AllZero(&header[kNodeCountOffset + 4], kFileHeaderSize - kNodeCountOffset - 4);
    } else {
        MarkDamaged(result, Damage::ShortHeader);
    }
    result.bytesUsed = reader.Used();
    reader.Drain();
    result.stamp.hash = reader.Hash();
    if (reader.Error() != 0) {
        list.RemoveAll();
        result.holdsListBytes = false;
        result.damage = Damage::None;
        SetSystemError(result, Outcome::ReadFailed, reader.Error());
    }
    return result;
}

std::string LockFilePath(const std::string& path) {
    const fs::path file = fw::FsPath(path);
    return fw::Utf8Path(file.parent_path() / ("." + fw::Utf8Path(file.filename()) + ".lock"));
}

namespace {

// Replaces the file with the list durably. The hash of the list's bytes,
// when not known yet, is taken as they are written.
void WriteList(const std::string& path, const CNodeList& list, std::optional<uint64_t> knownHash,
               fw::IFileOperations& operations, NodeBaseFileResult& result) {
    FileContent content(list);
    fw::CContentHash hash;
    const fw::AtomicWriteResult written = fw::WriteFileAtomically(
        path,
        [&] {
            const std::string_view piece = content.Next();
            if (!knownHash) hash.Add(piece);
            return piece;
        },
        operations);
    if (!written.Ok()) {
        SetSystemError(result, Outcome::WriteFailed, written.systemError);
        return;
    }
    result.outcome = Outcome::Saved;
    result.stamp = {fw::IdentityOf(path), knownHash ? *knownHash : hash.Value()};
}

// True, with the outcome set, when something other than a regular file is
// in the base's place.
bool RefusedAsNotRegular(const std::string& path, NodeBaseFileResult& result) {
    std::error_code ec;
    if (!fs::exists(fw::FsPath(path), ec) || fs::is_regular_file(fw::FsPath(path), ec))
        return false;
    result.outcome = Outcome::NotRegular;
    return true;
}

// The save under the lock; listChanged: the list is known to differ from
// what readAs saw.
NodeBaseFileResult WriteLocked(const std::string& path, const CNodeList& list,
                               const fw::FileStamp* readAs, bool listChanged,
                               fw::IFileOperations& operations) {
    NodeBaseFileResult result;
    result.path = path;
    // Only a regular file is replaced: a FIFO or a device in its place stays.
    if (RefusedAsNotRegular(path, result)) return result;
    // Under the lock no writer of ours is running: its leftovers are stale.
    result.temporariesRemoved = fw::RemoveStaleTemporaries(path);
    const bool fileAsRead = readAs && fw::IdentityOf(path) == readAs->identity;
    if (listChanged && fileAsRead) {
        WriteList(path, list, std::nullopt, operations, result);
        return result;
    }
    // The list's hash first, in a pass that writes nothing. A file still as
    // it was read whose hash differs cannot hold these bytes: no comparison.
    const uint64_t listHash = ContentHashOf(list);
    const bool differsFromRead = fileAsRead && listHash != readAs->hash;
    // The file already holds exactly these bytes (the same choice again, no
    // edit): it is left as it is. Nothing can be lost by not rewriting
    // identical bytes, and the operator does not wait for a flush to disk.
    // Equal hashes are no proof: the bytes are compared.
    FileContent compared(list);
    if (!differsFromRead &&
        fw::FileHoldsBytes(path, compared.Size(), [&] { return compared.Next(); })) {
        result.outcome = Outcome::Saved;
        result.stamp = {fw::IdentityOf(path), listHash};
        return result;
    }
    // A file gone meanwhile holds nothing that the write could lose.
    if (readAs && fw::IdentityOf(path).exists && fw::ChangedSince(path, *readAs)) {
        result.outcome = Outcome::Changed;
        return result;
    }
    WriteList(path, list, listHash, operations, result);
    return result;
}

NodeBaseFileResult LockAndWrite(const std::string& path, const CNodeList& list,
                                const fw::FileStamp* readAs, bool listChanged,
                                fw::IFileOperations& operations) {
    NodeBaseFileResult result;
    result.path = path;
    // A FIFO or a device in the file's place is left alone without a lock
    // file beside it (and looked at again under the lock).
    if (RefusedAsNotRegular(path, result)) return result;
    fw::CFileLock lock;
    if (!LockFile(path, lock, result, kLockWait)) return result;
    return WriteLocked(path, list, readAs, listChanged, operations);
}

}  // namespace

NodeBaseFileResult WriteNodeBaseFile(const std::string& path, const CNodeList& list,
                                     fw::IFileOperations& operations) {
    return LockAndWrite(path, list, nullptr, false, operations);
}

NodeBaseFileResult WriteNodeBaseFile(const std::string& path, const CNodeList& list,
                                     const fw::FileStamp* readAs, fw::IFileOperations& operations) {
    return LockAndWrite(path, list, readAs, false, operations);
}

NodeBaseFileResult WriteChangedNodeBaseFile(const std::string& path, const CNodeList& list,
                                            const fw::FileStamp& readAs,
                                            fw::IFileOperations& operations) {
    return LockAndWrite(path, list, &readAs, true, operations);
}

NodeBaseFileResult WriteLockedNodeBaseFile(const std::string& path, const CNodeList& list,
                                           const fw::FileStamp* readAs,
                                           fw::IFileOperations& operations) {
    return WriteLocked(path, list, readAs, false, operations);
}

NodeBaseFileResult UpdateNodeBaseFile(const std::string& path,
                                      const std::function<bool(CNodeList&)>& change) {
    NodeBaseFileResult result;
    result.path = path;
    fw::CFileLock lock;
    if (!LockFile(path, lock, result, kLockWait)) return result;
    CNodeList list;
    result = ReadNodeBaseFile(path, list);
    // A damaged file is saved only by the node base window, which keeps a copy first.
    if (result.outcome != Outcome::Loaded || !change(list)) return result;
    return WriteLockedNodeBaseFile(path, list, &result.stamp);
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& path) {
    if (fw::StaleTemporaries(path).empty()) return {};
    // Another program's save in progress owns its temporary file.
    fw::CFileLock lock;
    if (lock.Lock(LockFilePath(path)) != fw::CFileLock::Outcome::Locked) return {};
    return fw::RemoveStaleTemporaries(path);
}

uint64_t ContentHashOf(const CNodeList& list) {
    FileContent content(list);
    fw::CContentHash hash;
    for (std::string_view piece; !(piece = content.Next()).empty();) hash.Add(piece);
    return hash.Value();
}

void KeepDamagedCopy(const std::string& path, NodeBaseFileResult& result) {
    const std::string base = path + ".damaged";
    std::error_code ec;
    for (int number = 1; number <= 1000; ++number) {
        const std::string candidate = number == 1 ? base : base + "-" + std::to_string(number);
        if (fs::exists(fw::FsPath(candidate), ec)) {
            if (ContentsEqual(fw::FsPath(path), fw::FsPath(candidate))) {
                result.copyKept = true;
                result.copyPath = candidate;
                return;
            }
            continue;
        }
        if (fs::copy_file(fw::FsPath(path), fw::FsPath(candidate), fs::copy_options::none, ec)) {
            result.copyKept = true;
            result.copyPath = candidate;
            return;
        }
        if (ec != std::errc::file_exists) {
            // The candidate is ours (it did not exist): a partial copy left
            // behind would take its name from every later attempt.
            result.copyError = ec.message();
            std::error_code ignored;
            fs::remove(fw::FsPath(candidate), ignored);
            return;
        }
    }
    result.copyError = fw::SystemErrorText(EEXIST);
}

}  // namespace nodebase
