/*
 * Carries the node list from the file to the window and back, and keeps a file that could not be
 * taken whole from being replaced before a copy of it exists. Load notes the path of such a file,
 * Save tries again to copy it and refuses to write while that fails, and RunCommand calls the two
 * around the window.
 */
#include "nodebase/NodeBase.h"

#include "nodebase/NodeBaseFile.h"

#include <filesystem>
#include <system_error>

NodeBaseFileResult CNodeBase::Load(const std::string& path) {
    NodeBaseFileResult result = nodebase::ReadNodeBaseFile(path, List);
    using Outcome = NodeBaseFileResult::Outcome;
    m_unsavedDamagedPath.clear();
    if (result.outcome == Outcome::Damaged) {
        nodebase::KeepDamagedCopy(path, result);
        if (!result.copyKept) m_unsavedDamagedPath = path;
    } else if (result.outcome == Outcome::OpenFailed || result.outcome == Outcome::ReadFailed ||
               result.outcome == Outcome::TooLarge) {
        // A file we could not read may still hold the operator's nodes.
        m_unsavedDamagedPath = path;
    }
    return result;
}

NodeBaseFileResult CNodeBase::Save(const std::string& path) {
    std::error_code ec;
    // Only the path noted by Load needs the copy, and only while a file is still there to lose.
    if (!m_unsavedDamagedPath.empty() && path == m_unsavedDamagedPath &&
        std::filesystem::exists(path, ec)) {
        NodeBaseFileResult kept;
        kept.path = path;
        nodebase::KeepDamagedCopy(path, kept);
        if (!kept.copyKept) {
            kept.outcome = NodeBaseFileResult::Outcome::NotPreserved;
            return kept;
        }
    }
    NodeBaseFileResult result = nodebase::WriteNodeBaseFile(path, List);
    if (result.Ok()) m_unsavedDamagedPath.clear();
    return result;
}

bool CNodeBase::RunCommand(const std::string& path, const WindowRunner& runWindow,
                           const Reporter& report) {
    List.RemoveAll();
    const NodeBaseFileResult loaded = Load(path);
    if (!loaded.UserMessage().empty()) report(loaded);
    if (!loaded.Ok()) List.RemoveAll();

    const bool chosen = runWindow(List);
    if (chosen) {
        // The list is emptied below, so the choice has to be copied out first.
        ChosenNode = List.ChosenNode;
        ChosenDevice = List.ChosenDevice;
        const NodeBaseFileResult saved = Save(path);
        if (!saved.UserMessage().empty()) report(saved);
    }
    List.RemoveAll();
    return chosen;
}
