// The file-system calls the atomic writer makes, one virtual function each,
// so that a test can watch their order and make any one of them fail. Each
// returns 0 or the system's error code (errno here).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fw {

// A file's content a piece at a time: each call gives the next piece, an
// empty one at the end. A piece stays valid until the next call.
using ByteSource = std::function<std::string_view()>;

// The writer's steps in the order it takes them.
enum class FileStep {
    None,        // no step failed
    Inspect,     // does the target exist, and may it be written?
    Create,      // the temporary file beside the target
    KeepRights,  // the old file's permission bits onto the temporary one
    Write,
    SyncFile,  // the temporary file's content to the disk
    Close,
    Rename,      // the temporary file takes the target's name
    SyncFolder,  // the folder's new entry to the disk
};

class IFileOperations {
public:
    using Handle = std::intptr_t;  // a descriptor here, a HANDLE on Windows

    struct Existing {
        bool exists = false;
        unsigned mode = 0;  // permission bits of an existing file
    };

    virtual ~IFileOperations() = default;

    // Fills existing; an error for a target that may not be replaced (a
    // folder, a file this process may not write).
    virtual int Inspect(const std::string& path, Existing& existing) = 0;
    // Creates a new file that must not exist yet.
    virtual int CreateExclusive(const std::string& path, Handle& handle) = 0;
    // Whether a CreateExclusive error means the name is taken.
    virtual bool NameTaken(int error) const = 0;
    virtual int KeepRights(Handle handle, const Existing& existing) = 0;
    virtual int Write(Handle handle, std::string_view bytes) = 0;
    virtual int SyncFile(Handle handle) = 0;
    virtual int Close(Handle handle) = 0;
    virtual int Rename(const std::string& from, const std::string& to, bool targetExists) = 0;
    // The same, but only when `to` does not exist (NameTaken otherwise).
    virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
    virtual int SyncFolder(const std::string& folder) = 0;
    virtual void Remove(const std::string& path) = 0;
};

// The operating system's calls; tests derive from it to watch or fail a step.
class CSystemFileOperations : public IFileOperations {
public:
    int Inspect(const std::string& path, Existing& existing) override;
    int CreateExclusive(const std::string& path, Handle& handle) override;
    bool NameTaken(int error) const override;
    int KeepRights(Handle handle, const Existing& existing) override;
    int Write(Handle handle, std::string_view bytes) override;
    int SyncFile(Handle handle) override;
    int Close(Handle handle) override;
    int Rename(const std::string& from, const std::string& to, bool targetExists) override;
    int RenameNoReplace(const std::string& from, const std::string& to) override;
    int SyncFolder(const std::string& folder) override;
    void Remove(const std::string& path) override;
};

// The one instance every caller uses by default.
IFileOperations& SystemFileOperations();

}  // namespace fw
