// The atomic writer's steps on Windows: handles, FlushFileBuffers and a
// write-through replace; errors are GetLastError() codes.
#include "base/FileOperations.h"

#include "base/WinText.h"

#include <algorithm>

namespace fw {

namespace {

HANDLE AsHandle(IFileOperations::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

int LastError() { return static_cast<int>(::GetLastError()); }

}  // namespace

int CSystemFileOperations::Inspect(const std::string& path, Existing& existing) {
    const std::wstring wide = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
    }
    existing.exists = true;
    // What Windows itself answers when a folder is opened for writing.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
    if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
    const HANDLE probe = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return LastError();
    ::CloseHandle(probe);
    return 0;
}

int CSystemFileOperations::CreateExclusive(const std::string& path, Handle& handle) {
    const HANDLE created = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) return LastError();
    handle = reinterpret_cast<Handle>(created);
    return 0;
}

bool CSystemFileOperations::NameTaken(int error) const {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// The rights (ACL) and attributes of the old file are carried over by
// ReplaceFileW in Rename.
int CSystemFileOperations::KeepRights(Handle, const Existing&) { return 0; }

int CSystemFileOperations::Write(Handle handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(AsHandle(handle), bytes.data(), chunk, &written, nullptr))
            return LastError();
        bytes.remove_prefix(written);
    }
    return 0;
}

int CSystemFileOperations::SyncFile(Handle handle) {
    return ::FlushFileBuffers(AsHandle(handle)) ? 0 : LastError();
}

int CSystemFileOperations::Close(Handle handle) {
    return ::CloseHandle(AsHandle(handle)) ? 0 : LastError();
}

int CSystemFileOperations::Rename(const std::string& from, const std::string& to,
                                  bool targetExists) {
    const std::wstring source = Wide(from);
    const std::wstring target = Wide(to);
    const BOOL done = targetExists
                          ? ::ReplaceFileW(target.c_str(), source.c_str(), nullptr,
                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                          : ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return done ? 0 : LastError();
}

int CSystemFileOperations::RenameNoReplace(const std::string& from, const std::string& to) {
    return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastError();
}

// NTFS journals the rename itself; a folder has no flush of its own here.
int CSystemFileOperations::SyncFolder(const std::string&) { return 0; }

void CSystemFileOperations::Remove(const std::string& path) { ::DeleteFileW(Wide(path).c_str()); }

}  // namespace fw
