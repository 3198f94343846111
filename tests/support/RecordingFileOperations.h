// The system's file operations with every step of the atomic writer
// recorded, and one chosen step made to fail with a chosen error (without
// doing its work, except that a failing close still closes).
#pragma once

#include "base/FileOperations.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingFileOperations : public fw::CSystemFileOperations {
public:
    explicit RecordingFileOperations(fw::FileStep failing = fw::FileStep::None, int error = 0)
        : m_failing(failing), m_error(error) {}

    struct Call {
        fw::FileStep step;
        std::string path;  // the file or folder it named; "" for a call on an open file
        bool operator==(const Call&) const = default;
    };
    const std::vector<Call>& Calls() const { return m_calls; }
    std::vector<fw::FileStep> Steps() const;
    const std::vector<std::string>& Removed() const { return m_removed; }

    int Inspect(const std::string& path, Existing& existing) override;
    int CreateExclusive(const std::string& path, Handle& handle) override;
    int KeepRights(Handle handle, const Existing& existing) override;
    int Write(Handle handle, std::string_view bytes) override;
    int SyncFile(Handle handle) override;
    int Close(Handle handle) override;
    int Rename(const std::string& from, const std::string& to, bool targetExists) override;
    int SyncFolder(const std::string& folder) override;
    void Remove(const std::string& path) override;

private:
    // Records the call; true when it is the one to fail.
    bool Fails(fw::FileStep step, const std::string& path = {});

    fw::FileStep m_failing;
    int m_error;
    std::vector<Call> m_calls;
    std::vector<std::string> m_removed;
};

}  // namespace testsupport
