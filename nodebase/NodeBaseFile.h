// NodeBase.dat: a flat little-endian file without magic or checksum.
//   0     200  reserved (written as zeros, ignored when read)
//   200     4  node count N
//   204  1000  reserved
//   1204  ...  N node blocks: 208-byte node data part, device count D at
//              208, 100 reserved bytes, then D device records of 254 bytes.
// An empty base is 1204 bytes.
#pragma once

#include "base/FileOperations.h"
#include "base/FileStamp.h"
#include "nodebase/NodeBaseFileResult.h"
#include "nodebase/NodeList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
// record before the damage, never more than the file really holds. The
// result's stamp is what was read (the whole file's hash). Nothing is
// copied or shown here.
NodeBaseFileResult ReadNodeBaseFile(const std::string& path, CNodeList& list);

// Every program of ours that saves the file first takes an advisory lock on
// ".NodeBase.dat.lock" beside it (fw::CFileLock), waiting a few seconds
// for another one's save (Busy after that).
std::string LockFilePath(const std::string& path);

// Under the lock: writes the list through the durable atomic writer
// (fw::WriteFileAtomically: a temporary file beside `path`, flushed, renamed
// over the old file, the folder flushed), so a failure before the rename
// leaves the previous file as it was. A file that cannot be opened for
// writing is not replaced either (WriteFailed with the system's error). A
// file that already holds exactly the bytes to write is not rewritten
// (Saved). With readAs, a file that is no longer what was read then (another
// window or program saved it) is left alone: Changed. The writer's stale
// temporary files are removed first. The result's stamp is the file as
// written.
NodeBaseFileResult WriteNodeBaseFile(const std::string& path, const CNodeList& list,
                                     fw::IFileOperations& operations = fw::SystemFileOperations());
NodeBaseFileResult WriteNodeBaseFile(const std::string& path, const CNodeList& list,
                                     const fw::FileStamp* readAs,
                                     fw::IFileOperations& operations = fw::SystemFileOperations());
// The same for a list known to differ from the file as readAs saw it (it
// was changed since): while the file is still as read, its bytes are not
// compared with the list's, and the list is hashed as it is written, in one
// pass. Told so wrongly, a file that held these bytes is written once more.
NodeBaseFileResult WriteChangedNodeBaseFile(
    const std::string& path, const CNodeList& list, const fw::FileStamp& readAs,
    fw::IFileOperations& operations = fw::SystemFileOperations());
// The same for a caller that holds the lock already.
NodeBaseFileResult WriteLockedNodeBaseFile(
    const std::string& path, const CNodeList& list, const fw::FileStamp* readAs,
    fw::IFileOperations& operations = fw::SystemFileOperations());

// Reads the file, lets `change` edit the list and, when it returns true,
// writes it back, all under the lock, so nothing saved in between is lost.
// Only a file read whole is changed; the result tells the read when nothing
// was written.
NodeBaseFileResult UpdateNodeBaseFile(const std::string& path,
                                      const std::function<bool(CNodeList&)>& change);

// Removes the writer's stale temporary files beside `path` when no other
// program holds the lock (none are then being written); the paths removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& path);

// The hash of the bytes the list would be saved as.
uint64_t ContentHashOf(const CNodeList& list);

// Copies the file to "<path>.damaged" (or "<path>.damaged-2", ... when an
// earlier, different copy is there; an identical earlier copy is reused).
// Sets copyKept and copyPath, or copyError.
void KeepDamagedCopy(const std::string& path, NodeBaseFileResult& result);

}  // namespace nodebase
