#include "base/AtomicFile.h"

#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

namespace fw {
namespace {

namespace fs = std::filesystem;
using Outcome = AtomicWriteResult::Outcome;
using Handle = IFileOperations::Handle;

#ifdef _WIN32
constexpr int kUnknownError = 29;  // ERROR_WRITE_FAULT
#else
constexpr int kUnknownError = EIO;
#endif

// Paths are UTF-8 text in the program; the file system wants its own form.
fs::path ToFsPath(const std::string& path) {
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string FromFsPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

AtomicWriteResult Failure(Outcome outcome, FileStep step, int error) {
    return {outcome, error ? error : kUnknownError, step};
}

// The file the bytes are meant for: a symbolic link's target.
std::string ResolvedPath(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(ToFsPath(path), ec)) return path;
    const fs::path target = fs::weakly_canonical(ToFsPath(path), ec);
    return ec ? path : FromFsPath(target);
}

std::string FolderOf(const std::string& path) {
    const fs::path target = ToFsPath(path);
    return target.has_parent_path() ? FromFsPath(target.parent_path()) : std::string(".");
}

// A new file beside the target, created exclusively; its path goes to temp.
int CreateTempFile(IFileOperations& operations, const std::string& path, Handle& handle,
                   std::string& temp) {
    const fs::path folder = ToFsPath(FolderOf(path));
    const std::string name = FromFsPath(ToFsPath(path).filename());
    std::random_device seed;
    std::mt19937 random(seed());
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string unique = std::to_string(random() % 1000000);
        temp = FromFsPath(folder / ToFsPath("." + name + "." + unique + ".tmp"));
        error = operations.CreateExclusive(temp, handle);
        if (!operations.NameTaken(error)) return error;
    }
    return error;
}

// Fills the temporary file and closes it (also after a failure); the first
// failing step and its error.
std::pair<FileStep, int> FillTempFile(IFileOperations& operations, Handle handle,
                                      const IFileOperations::Existing& existing,
                                      const ByteSource& content) {
    std::pair<FileStep, int> failure{FileStep::None, 0};
    const auto note = [&failure](FileStep step, int error) {
        if (error && !failure.second) failure = {step, error};
        return failure.second == 0;
    };
    bool ok =
        !existing.exists || note(FileStep::KeepRights, operations.KeepRights(handle, existing));
    // The first piece is written even when empty: an empty file is written too.
    for (bool first = true; ok; first = false) {
        const std::string_view piece = content();
        if (piece.empty() && !first) break;
        ok = note(FileStep::Write, operations.Write(handle, piece));
        if (piece.empty()) break;
    }
    ok = ok && note(FileStep::SyncFile, operations.SyncFile(handle));
    note(FileStep::Close, operations.Close(handle));
    return failure;
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes,
                                      IFileOperations& operations) {
    bool given = false;
    return WriteFileAtomically(
        path,
        [&]() -> std::string_view {
            if (given) return {};
            given = true;
            return bytes;
        },
        operations);
}

AtomicWriteResult WriteFileAtomically(const std::string& requestedPath, const ByteSource& content,
                                      IFileOperations& operations) {
    const std::string path = ResolvedPath(requestedPath);
    IFileOperations::Existing existing;
    if (const int error = operations.Inspect(path, existing))
        return Failure(Outcome::OpenFailed, FileStep::Inspect, error);

    Handle handle{};
    std::string temp;
    if (const int error = CreateTempFile(operations, path, handle, temp))
        return Failure(Outcome::OpenFailed, FileStep::Create, error);

    auto [step, error] = FillTempFile(operations, handle, existing, content);
    if (!error) {
        step = FileStep::Rename;
        error = operations.Rename(temp, path, existing.exists);
    }
    if (error) {
        operations.Remove(temp);
        return Failure(Outcome::WriteFailed, step, error);
    }
    if (const int folderError = operations.SyncFolder(FolderOf(path)))
        return Failure(Outcome::WriteFailed, FileStep::SyncFolder, folderError);
    return {};
}

}  // namespace fw
