// NodeBase.dat: a flat little-endian file without magic or checksum.
//   0     200  reserved (written as zeros, ignored when read)
//   200     4  node count N
//   204  1000  reserved
//   1204  ...  N node blocks: 208-byte node data part, device count D at
//              208, 100 reserved bytes, then D device records of 254 bytes.
// An empty base is 1204 bytes.
#pragma once

#include "base/FileOperations.h"
#include "nodebase/NodeBaseFileResult.h"
#include "nodebase/NodeList.h"

#include <cstddef>
#include <string>

namespace nodebase {

inline constexpr std::size_t kFileHeaderSize = 1204;
inline constexpr std::size_t kNodeCountOffset = 200;
inline constexpr std::size_t kNodeBlockHeaderSize = 312;
inline constexpr std::size_t kDeviceCountOffset = 208;
inline constexpr const char* kFileName = "NodeBase.dat";

// The file in the program folder.
std::string NodeBaseFilePath(const std::string& programDir);

// Reads the file into the list. A missing file empties the list. An open
// error leaves the list as it was; any other outcome replaces its nodes with
// what was read: for a damaged file every complete node part and device
// record before the damage, never more than the file really holds. Nothing
// is copied or shown here.
NodeBaseFileResult ReadNodeBaseFile(const std::string& path, CNodeList& list);

// Writes the list through the durable atomic writer (fw::WriteFileAtomically:
// a temporary file beside `path`, flushed, renamed over the old file, the
// folder flushed), so a failure before the rename leaves the previous file
// as it was. A file that cannot be opened for writing is not replaced
// either. Every failure is WriteFailed with the system's error. A file that
// already holds exactly the bytes to write is not rewritten (Saved).
NodeBaseFileResult WriteNodeBaseFile(const std::string& path, const CNodeList& list,
                                     fw::IFileOperations& operations = fw::SystemFileOperations());

// Copies the file to "<path>.damaged" (or "<path>.damaged-2", ... when an
// earlier, different copy is there; an identical earlier copy is reused).
// Sets copyKept and copyPath, or copyError.
void KeepDamagedCopy(const std::string& path, NodeBaseFileResult& result);

}  // namespace nodebase
