// How the node base window saves its list: OK, "Сохранить" and closing.
#include "framework/MessageBox.h"
#include "nodebase/NodeBaseDlg.h"

#include <string_view>

namespace {

using Outcome = NodeBaseFileResult::Outcome;

constexpr std::string_view kCaptionInfo = "Информация";
constexpr std::string_view kCaptionQuestion = "Подтверждение";
constexpr const char* kSaveQuestion = "Сохранить изменения базы узлов учета?";
constexpr const char* kReloadQuestion =
    "\n\nПеречитать базу узлов учета из файла? Изменения, сделанные в этом окне, будут потеряны.";
constexpr const char* kConnectUnsavedQuestion =
    "\n\nПодключиться к выбранному устройству, не сохранив изменения базы узлов учета?";

}  // namespace

void CNodeBaseDlg::Tell(const std::string& text) {
    fw::MessageBox(this, text, kCaptionInfo, fw::MB_OK | fw::MB_ICONINFORMATION);
}

bool CNodeBaseDlg::AskYes(const std::string& question) {
    return fw::MessageBox(this, question, kCaptionQuestion, fw::MB_YESNO | fw::MB_ICONQUESTION) ==
           fw::IDYES;
}

void CNodeBaseDlg::OnSaveCommand() {
    if (m_store) SaveBase();
}

bool CNodeBaseDlg::HasUnsavedEdits() const {
    return m_store && m_changedHere && m_store->HasUnsavedEdits();
}

bool CNodeBaseDlg::SaveBase() {
    const NodeBaseFileResult saved = m_store->Save();
    if (saved.Ok()) {
        m_changedHere = false;
        return true;
    }
    if (saved.outcome == Outcome::Changed)
        OfferReload(saved);
    else
        Tell(saved.UserMessage());
    return false;
}

bool CNodeBaseDlg::SaveWithChoice(bool edited, bool listChanged) {
    const NodeBaseFileResult saved = listChanged ? m_store->SaveChanged() : m_store->Save();
    if (saved.Ok()) return true;
    if (!edited) {
        // Nothing of this window's is at stake but the mark of the choice:
        // it goes into the file as it is now, and the choice is used anyway.
        if (saved.outcome == Outcome::Changed)
            m_store->SaveChoiceInCurrentFile();
        else
            Tell(saved.UserMessage());
        return true;
    }
    if (saved.outcome == Outcome::Changed) {
        OfferReload(saved);
        return false;
    }
    return AskYes(saved.UserMessage() + kConnectUnsavedQuestion);
}

void CNodeBaseDlg::OfferReload(const NodeBaseFileResult& refused) {
    if (AskYes(refused.UserMessage() + kReloadQuestion)) ReloadBase();
}

void CNodeBaseDlg::ReloadBase() {
    const NodeBaseFileResult loaded = m_store->Reload();
    // A failed read leaves the list emptied, not as the file holds it.
    m_changedHere = !loaded.Ok();
    if (!loaded.UserMessage().empty()) Tell(loaded.UserMessage());
    BuildTree();
    UpdateInfo();
}

void CNodeBaseDlg::OnCancel() {
    if (HasUnsavedEdits()) {
        const int answer = fw::MessageBox(this, std::string_view(kSaveQuestion), kCaptionQuestion,
                                          fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION);
        if (answer == fw::IDCANCEL) return;
        if (answer == fw::IDYES && !SaveBase()) return;
    }
    EndDialog(fw::IDCANCEL);
}
