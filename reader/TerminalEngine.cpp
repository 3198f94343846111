#include "reader/TerminalEngine.h"

#include "res/ResourceIds.h"

namespace reader {
namespace {

// The application's own boxes carry its title.
constexpr const char* kApplicationCaption = "talvik";

std::string WithoutLineEnds(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

TerminalEngine::TerminalEngine(std::string programDir, std::string iniPath, Console& console)
    : settings_(std::move(iniPath)), console_(console) {
    ProgramDir = std::move(programDir);
    // Nothing waits on a screen: the job ends as soon as the worker has.
    ShutdownPauseMs = 0;
    // The pause between closing and releasing the transport belongs to the
    // main window's destruction; a batch waits on no window.
    ReleasePauseMs = 0;
}

TerminalEngine::~TerminalEngine() {
    if (started_) Shutdown();
}

void TerminalEngine::Start() {
    InitTransport();
    StartWorker();
    started_ = true;
}

void TerminalEngine::BeginMeter(const std::string& label) {
    std::lock_guard lock(lock_);
    label_ = label;
    lastBox_.clear();
}

std::string TerminalEngine::LastBoxText() const {
    std::lock_guard lock(lock_);
    return lastBox_;
}

std::string TerminalEngine::ReadoutText() const {
    std::lock_guard lock(lock_);
    return WithoutLineEnds(readout_);
}

void TerminalEngine::SetControlText(int controlId, const std::string& text) {
    if (controlId != res::maindlg::IDC_READOUT) return;
    std::lock_guard lock(lock_);
    readout_ = text;
}

// Only a set's writes ask for fields; each is given its text first.
std::string TerminalEngine::GetControlText(int controlId) {
    std::lock_guard lock(lock_);
    const auto found = fields_.find(controlId);
    return found == fields_.end() ? std::string() : found->second;
}

void TerminalEngine::SetFieldText(int controlId, const std::string& text) {
    std::lock_guard lock(lock_);
    fields_[controlId] = text;
}

void TerminalEngine::RequestDone(const RequestOutcome& outcome) {
    if (journal_) journal_->Record(*this, outcome);
    tap_.Feed(outcome);
}

int TerminalEngine::ShowMessageBox(BoxOwner owner, const std::string& text,
                                   const std::string& caption, BoxIcon) {
    const std::string shown = WithoutLineEnds(text);
    std::string label;
    {
        std::lock_guard lock(lock_);
        lastBox_ = shown;
        label = label_;
    }
    const std::string title = owner == BoxOwner::Application ? kApplicationCaption : caption;
    console_.Line((label.empty() ? "" : label + ": ") + title + ": " + shown);
    return kBoxAnswerOk;
}

}  // namespace reader
