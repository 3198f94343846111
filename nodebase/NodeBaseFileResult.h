// What a Load or Save of NodeBase.dat came to, as data for the caller to
// show: the system's own error text, or what was wrong with a damaged file,
// how much of it was read and where its copy was kept.
#pragma once

#include "base/FileStamp.h"

#include <cstdint>
#include <string>
#include <vector>

struct NodeBaseFileResult {
    enum class Outcome {
        Loaded,        // the whole file was read
        Missing,       // no file: an empty base, nothing to show
        Damaged,       // the complete records were kept, the rest ignored
        OpenFailed,    // the file could not be opened (system error)
        ReadFailed,    // reading failed after opening (system error)
        Saved,         // written and put in place of the old file
        WriteFailed,   // not written, the previous file untouched; or (a failed flush of
                       // the folder) written but maybe not kept across a power cut
        NotPreserved,  // a damaged file was not overwritten: its copy could not be kept
        NotRegular,    // the path names a folder, FIFO, device...: neither read nor written
        TooLarge,      // larger than any node base can be (fileSize): not read
        Changed,       // not saved: the file changed since it was read (another
                       // window or program saved it); the file is untouched
        Busy,          // not saved: another program held the file's lock throughout
    };
    enum class Damage {
        None,
        ShortHeader,  // shorter than the 1204-byte header
        NegativeNodeCount,
        TruncatedNode,  // ends inside a node block
        NegativeDeviceCount,
        TruncatedDevice,  // ends inside a device record
        TrailingBytes,    // bytes after the last declared node
    };

    Outcome outcome = Outcome::Loaded;
    std::string path;

    int systemError = 0;        // errno value, 0 when none
    std::string systemMessage;  // the system's text for systemError

    Damage damage = Damage::None;
    uint64_t fileSize = 0;
    uint64_t bytesUsed = 0;  // bytes of complete records, header included
    int32_t declaredNodes = 0;
    int nodesRead = 0;
    int64_t devicesRead = 0;
    int damagedNode = -1;         // index of the node whose block is damaged
    int32_t declaredDevices = 0;  // that node's stored device count
    int devicesOfDamagedNode = 0;
    // What the file was when read, or became when saved: the reference for
    // the next save's check.
    fw::FileStamp stamp;
    // Read: the file is byte for byte what the list would be saved as (every
    // text ended at its last byte, the reserved bytes zero, nothing after the
    // last node), so stamp.hash is the list's content hash too.
    bool holdsListBytes = false;
    std::vector<std::string> temporariesRemoved;  // stale files of the writer, removed

    bool copyKept = false;
    std::string copyPath;   // where the damaged file was copied
    std::string copyError;  // why the copy failed, when it did

    // True when the list may be used: loaded whole, missing or damaged; saved.
    bool Ok() const;
    // The text of the message box for this outcome (UTF-8), empty when there
    // is nothing to tell: for open, read and write errors the file's path
    // and the system's own message, a description otherwise.
    std::string UserMessage() const;
};
