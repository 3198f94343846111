#include "base/AtomicFile.h"

#include "base/FsPath.h"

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

AtomicWriteResult Failure(Outcome outcome, FileStep step, int error) {
    // A failure without a system code gets kUnknownError, so a failed result never carries 0.
    return {outcome, error ? error : kUnknownError, step};
}

// The file the bytes are meant for: a symbolic link's target.
std::string ResolvedPath(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(FsPath(path), ec)) return path;
    const fs::path target = fs::weakly_canonical(FsPath(path), ec);
    return ec ? path : Utf8Path(target);
}

std::string FolderOf(const std::string& path) {
    const fs::path target = FsPath(path);
    return target.has_parent_path() ? Utf8Path(target.parent_path()) : std::string(".");
}

// A new file beside the target, created exclusively; its path goes to temp.
int CreateTempFile(IFileOperations& operations, const std::string& path, Handle& handle,
                   std::string& temp) {
    const fs::path folder = FsPath(FolderOf(path));
    const std::string name = Utf8Path(FsPath(path).filename());
    std::random_device seed;
    std::mt19937 random(seed());
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string unique = std::to_string(random() % 1000000);
        temp = Utf8Path(folder / FsPath("." + name + "." + unique + ".tmp"));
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

// ".<name>.<1 to 6 digits>.tmp": the writer's own temporary names.
bool IsTemporaryOf(const std::string& name, const std::string& candidate) {
    const std::string head = "." + name + ".";
    const std::string tail = ".tmp";
    if (candidate.size() <= head.size() + tail.size() || candidate.rfind(head, 0) != 0 ||
        candidate.compare(candidate.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string digits =
        candidate.substr(head.size(), candidate.size() - head.size() - tail.size());
    if (digits.empty() || digits.size() > 6) return false;
    for (const char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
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

AtomicWriteResult WriteNewFileAtomically(const std::function<std::string(int)>& candidate,
                                         int maxCandidates, std::string_view bytes,
                                         std::string& written, IFileOperations& operations) {
    written.clear();
    const std::string first = candidate(1);
    Handle handle{};
    std::string temp;
    if (const int error = CreateTempFile(operations, first, handle, temp))
        return Failure(Outcome::OpenFailed, FileStep::Create, error);
    bool given = false;
    const ByteSource once = [&]() -> std::string_view {
        if (given) return {};
        given = true;
        return bytes;
    };
    auto [step, error] = FillTempFile(operations, handle, IFileOperations::Existing{}, once);
    if (error) {
        operations.Remove(temp);
        return Failure(Outcome::WriteFailed, step, error);
    }
    for (int number = 1; number <= maxCandidates; ++number) {
        const std::string name = number == 1 ? first : candidate(number);
        error = operations.RenameNoReplace(temp, name);
        if (error == 0) {
            written = name;
            if (const int folderError = operations.SyncFolder(FolderOf(name)))
                return Failure(Outcome::WriteFailed, FileStep::SyncFolder, folderError);
            return {};
        }
        if (!operations.NameTaken(error)) break;
    }
    operations.Remove(temp);
    return Failure(operations.NameTaken(error) ? Outcome::OpenFailed : Outcome::WriteFailed,
                   FileStep::Rename, error);
}

std::vector<std::string> StaleTemporaries(const std::string& path) {
    std::vector<std::string> found;
    const std::string name = Utf8Path(FsPath(path).filename());
    std::error_code ec;
    for (fs::directory_iterator it(FsPath(FolderOf(path)), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code kindError;
        if (!it->is_regular_file(kindError) || it->is_symlink(kindError)) continue;
        if (IsTemporaryOf(name, Utf8Path(it->path().filename())))
            found.push_back(Utf8Path(it->path()));
    }
    return found;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& path) {
    std::vector<std::string> removed;
    for (const std::string& temp : StaleTemporaries(path)) {
        std::error_code ec;
        if (fs::remove(FsPath(temp), ec)) removed.push_back(temp);
    }
    return removed;
}

}  // namespace fw
