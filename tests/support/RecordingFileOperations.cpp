/*
 * Wraps the real file operations so that a test can see the order of steps and break one of them.
 * An override passes its step to Fails, which logs it and tells whether to return m_error in place
 * of the real work. Remove stands apart: it has a list of its own and cannot be made to fail.
 * Nothing here is locked, so one thread at a time may use an object.
 */
#include "tests/support/RecordingFileOperations.h"

namespace testsupport {

using fw::FileStep;

std::vector<FileStep> RecordingFileOperations::Steps() const {
    std::vector<FileStep> steps;
    for (const Call& call : m_calls) steps.push_back(call.step);
    return steps;
}

bool RecordingFileOperations::Fails(FileStep step, const std::string& path) {
    // Logged before the comparison, so the failing step shows up in Calls() too. Each call of that
    // step fails, not just the first one.
    m_calls.push_back({step, path});
    return step == m_failing;
}

int RecordingFileOperations::Inspect(const std::string& path, Existing& existing) {
    return Fails(FileStep::Inspect, path) ? m_error
                                          : CSystemFileOperations::Inspect(path, existing);
}

int RecordingFileOperations::CreateExclusive(const std::string& path, Handle& handle) {
    return Fails(FileStep::Create, path) ? m_error
                                         : CSystemFileOperations::CreateExclusive(path, handle);
}

int RecordingFileOperations::KeepRights(Handle handle, const Existing& existing) {
    return Fails(FileStep::KeepRights) ? m_error
                                       : CSystemFileOperations::KeepRights(handle, existing);
}

int RecordingFileOperations::Write(Handle handle, std::string_view bytes) {
    return Fails(FileStep::Write) ? m_error : CSystemFileOperations::Write(handle, bytes);
}

int RecordingFileOperations::SyncFile(Handle handle) {
    return Fails(FileStep::SyncFile) ? m_error : CSystemFileOperations::SyncFile(handle);
}

int RecordingFileOperations::Close(Handle handle) {
    // The real close runs in both cases, so a simulated failure leaves no handle open; m_error
    // then hides the real result.
    const bool fails = Fails(FileStep::Close);
    const int error = CSystemFileOperations::Close(handle);
    return fails ? m_error : error;
}

int RecordingFileOperations::Rename(const std::string& from, const std::string& to,
                                    bool targetExists) {
    // Only the target is recorded; the source name does not appear in Calls().
    return Fails(FileStep::Rename, to) ? m_error
                                       : CSystemFileOperations::Rename(from, to, targetExists);
}

int RecordingFileOperations::SyncFolder(const std::string& folder) {
    return Fails(FileStep::SyncFolder, folder) ? m_error
                                               : CSystemFileOperations::SyncFolder(folder);
}

void RecordingFileOperations::Remove(const std::string& path) {
    // Kept out of m_calls, so Steps() shows no removals.
    m_removed.push_back(path);
    CSystemFileOperations::Remove(path);
}

}  // namespace testsupport
