// CExchange: start-up and shutdown, transport loading, jobs, the worker
// loop, one request's way through the transport, and the notifications.
#include "exchange/CExchange.h"

#include "abi/MessageKinds.h"
#include "exchange/EngineTexts.h"
#include "params/ParamCatalogue.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <chrono>
#include <utility>

using namespace engine_text;
namespace id = res::maindlg;

namespace {

#if defined(_WIN32)
constexpr const char* kTransportFile = "\\Transport.dll";
#else
constexpr const char* kTransportFile = "/Transport.so";
#endif

// The parameters a write takes from a window field, with the field.
constexpr std::pair<uint16_t, int> kWriteFields[] = {
    {params::kDeadZone, id::IDC_DEAD_ZONE},
    {params::kComparator2, id::IDC_COMPARATOR2},
    {params::kComparator1, id::IDC_COMPARATOR1},
    {params::kNetAddress, id::IDC_NET_ADDRESS},
    {params::kIndicationTime, id::IDC_DISPLAY_TIME},
    {params::kIndicationFilter, id::IDC_DISPLAY_FILTER},
};

}  // namespace

CExchange::CExchange() = default;

CExchange::~CExchange() {
    // Last resort only: the window calls Shutdown while its operations exist.
    workerStop_ = true;
    if (worker_.joinable()) worker_.join();
    ITransport* transport = transport_.exchange(nullptr);
    if (transport) {
        transport->Close();
        transport->Release();
    }
    transportLibrary_.Close();
}

// ---------------------------------------------------------------- messages

void CExchange::ShowError(const std::string& text) {
    ShowMessageBox(BoxOwner::MainWindow, text, kCaptionError, BoxIcon::Error);
}

void CExchange::ShowInformation(const std::string& text) {
    ShowMessageBox(BoxOwner::MainWindow, text, kCaptionInformation, BoxIcon::Information);
}

void CExchange::ShowWarning(const std::string& text) {
    ShowMessageBox(BoxOwner::MainWindow, text, kCaptionWarning, BoxIcon::Information);
}

void CExchange::ShowApplicationError(const std::string& text) {
    ShowMessageBox(BoxOwner::Application, text, "", BoxIcon::Error);
}

void CExchange::SetControlsBusy(bool busy) {
    ControlsEnabled = busy ? 0 : 1;
    StartTimer(id::ID_TIMER_CONTROLS, 1);
}

void CExchange::ShowStatusPicture(int pictureId) {
    if (pictureId == 0) pictureId = res::IDB_STATUS_IDLE;
    StatusPictureId = pictureId;
    DrawStatusPicture(pictureId);
}

// ---------------------------------------------------------------- start-up

void CExchange::AttachOwner() { ownerAttached_ = true; }

void CExchange::InitTransport() {
    SetControlText(id::IDC_READOUT, kConnectHint);
    LoadChannelSettings();
    LoadTransport();
}

bool CExchange::LoadTransport() {
    if (!transportLibrary_.Open(ProgramDir + kTransportFile)) {
        ShowError(kLibraryNotLoaded);
        return false;
    }
    auto create = reinterpret_cast<CreateTransportFn>(transportLibrary_.Symbol("CreateTransport"));
    if (!create) {
        transportLibrary_.Close();
        ShowError(kLibraryMissingExport);
        return false;
    }
    ITransport* transport = create();
    if (!transport) {
        transportLibrary_.Close();
        ShowError(kTransportNotCreated);
        return false;
    }
    transport_ = transport;
    return true;
}

void CExchange::UseTransport(ITransport* transport) { transport_ = transport; }

void CExchange::ReleaseTransport() {
    ITransport* transport = transport_.exchange(nullptr);
    if (transport) {
        transport->Close();
        // The pause between Close and Release that the shutdown asks for,
        // spent serving the window.
        const auto pauseEnd =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(ReleasePauseMs);
        if (ReleasePauseMs > 0)
            jobs_.WaitServing([] { return false; }, [this] { ProcessPendingCalls(); }, pauseEnd);
        transport->Release();
    }
    transportLibrary_.Close();
}

void CExchange::StartWorker() {
    if (worker_.joinable()) return;
    workerStop_ = false;
    workerRunning_ = true;
    worker_ = std::thread([this] { WorkerLoop(); });
}

void CExchange::Shutdown() {
    if (shutDown_.exchange(true)) return;  // a second call changes nothing
    // No new job or polling pass begins; the one running ends on the abort.
    workerStop_ = true;
    ITransport* transport = transport_;
    if (transport) StopProcess();
    // While the window waits it serves the worker's calls; an abort that
    // came just before a transport call began changed nothing, so it is
    // given again while the worker is still inside one.
    const auto serve = [this, transport] {
        ProcessPendingCalls();
        if (transport && jobs_.InTransportCall()) transport->Abort();
    };
    const auto pauseEnd =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ShutdownPauseMs);
    jobs_.WaitServing([] { return false; }, serve, pauseEnd);
    jobs_.WaitServing([this] { return !workerRunning_; }, serve);
    if (worker_.joinable()) worker_.join();
    ReleaseTransport();
}

// ---------------------------------------------------------------- jobs

void CExchange::EndPollingPass() {
    if (!jobs_.EndPass()) return;
    if (GetLastConnectParams().type == kConnectionModem) return;  // an abort hangs up the call
    Quiet = 1;
    if (ITransport* transport = transport_) transport->Abort();
}

std::map<int, std::string> CExchange::ReadWriteFieldTexts(const std::vector<uint16_t>& list) {
    std::map<int, std::string> texts;
    for (const auto& [param, control] : kWriteFields)
        if (std::find(list.begin(), list.end(), param) != list.end())
            texts[control] = GetControlText(control);
    return texts;
}

bool CExchange::RunRequests(PreparedJob job) {
    if (job.list.empty()) return false;
    bool passEnded = false;
    if (!jobs_.Offer(std::move(job), &passEnded)) {
        StopProcess();
        return false;
    }
    // The pass in progress ends before its next request; its exchange is
    // cut short unless that would hang up a modem call.
    if (passEnded && GetLastConnectParams().type != kConnectionModem) {
        Quiet = 1;
        if (ITransport* transport = transport_) transport->Abort();
    }
    return true;
}

bool CExchange::StartJob(uint8_t jobKind, uint8_t command, std::vector<uint16_t> list,
                         int triggerControl) {
    if (Busy || jobs_.CurrentPhase() == JobControl::Phase::Prepared) {
        StopProcess();
        return false;
    }
    PreparedJob job;
    job.kind = jobKind;
    job.command = command;
    job.trigger = triggerControl;
    if (command == kCommandWrite) job.fieldTexts = ReadWriteFieldTexts(list);
    job.list = std::move(list);
    return RunRequests(std::move(job));
}

bool CExchange::StopProcess() {
    Quiet = 1;
    // Sticks: the job (or polling pass) makes no further transport call,
    // also when the stop comes before its next request or just before one.
    jobs_.Stop();
    ITransport* transport = transport_;
    if (!transport) return true;
    if (transport->Abort() != 0) {
        ShowInformation(transport->GetErrorText());
        return false;
    }
    return true;
}

void CExchange::HoldJobs() {
    if (Busy || jobs_.CurrentPhase() == JobControl::Phase::Prepared) StopProcess();
    EndPollingPass();
    jobs_.HoldWhenIdle([this] { ProcessPendingCalls(); });
}

bool CExchange::WaitForJobEnd(std::chrono::milliseconds timeout) {
    const auto idle = [this] {
        const JobControl::Phase phase = jobs_.CurrentPhase();
        return phase != JobControl::Phase::Prepared && phase != JobControl::Phase::Running &&
               phase != JobControl::Phase::Held;
    };
    return jobs_.WaitServing(
        idle, [this] { ProcessPendingCalls(); }, std::chrono::steady_clock::now() + timeout);
}

void CExchange::StartDeviceSearch() {
    // A job still running is stopped first; the search follows its end.
    HoldJobs();
    LinkAlive = 0;
    values_.ClearFlags();
    MarkFieldsUnknown();
    PreparedJob job;
    job.kind = kJobSearch;
    job.command = kCommandRead;
    job.list = {params::kFirmware};
    if (!jobs_.Offer(std::move(job))) jobs_.Release();
}

void CExchange::SetPassword(const std::string& text) {
    {
        std::lock_guard lock(textLock_);
        password_ = text;
    }
    AccessDeniedCount = 0;
}

std::string CExchange::GetPassword() const {
    std::lock_guard lock(textLock_);
    return password_;
}

// ---------------------------------------------------------------- channel settings

ChannelSettings CExchange::GetChannelSettings() const {
    std::lock_guard lock(channelLock_);
    return channel_;
}

void CExchange::SetChannelSettings(const ChannelSettings& settings) {
    {
        std::lock_guard lock(channelLock_);
        channel_ = settings;
    }
    wake_.Notify();  // a new poll period takes effect at once
}

void CExchange::LoadChannelSettings() { SetChannelSettings(::LoadChannelSettings(*this)); }

void CExchange::SaveChannelSettings() { ::SaveChannelSettings(*this, GetChannelSettings()); }

// ---------------------------------------------------------------- worker

void CExchange::WorkerLoop() {
    for (;;) {
        // The count first, then the flags: a stop (or anything else) stored
        // after this look wakes the wait below; one stored before is seen now.
        const uint64_t seen = wake_.Changes();
        if (workerStop_) break;
        ShowTransportMessages();  // reported while no call of the worker ran
        CloseQueuedLine();
        if (std::optional<PreparedJob> job = jobs_.Take()) {
            FlushPolledValues(true);  // the last polled values come before the job's texts
            BeginJob(std::move(*job));
            RunRequestJob();
            jobFieldTexts_.clear();
            jobs_.Finish();
            continue;
        }
        const int32_t command = WorkerCommand;
        if (command == kWorkerIdle && PollingDue()) {
            PollCurrentValues();  // passes follow each other as fast as the meter answers
            continue;
        }
        if (command == kWorkerRemoteModem) {
            remoteModemQueued_ = false;
            RunRemoteModemSetup();
            // Back to idle unless another setup (or a job) was asked for meanwhile.
            int32_t expected = kWorkerRemoteModem;
            if (!remoteModemQueued_) WorkerCommand.compare_exchange_strong(expected, kWorkerIdle);
            continue;
        }
        wake_.WaitAfter(seen, FlushPolledValues(false));
    }
    workerRunning_ = false;
    jobs_.Notify();
}

void CExchange::BeginJob(PreparedJob job) {
    JobKind = job.kind;
    RequestCommand = job.command;
    RequestList = std::move(job.list);
    TriggerControl = job.trigger;
    jobFieldTexts_ = std::move(job.fieldTexts);
}

std::string CExchange::JobFieldText(int controlId) const {
    const auto it = jobFieldTexts_.find(controlId);
    return it == jobFieldTexts_.end() ? std::string() : it->second;
}

void CExchange::RunRequestJob() {
    if (JobKind == kJobSearch)
        SearchDevice();
    else
        ProcessRequestList();
}

bool CExchange::ProcessRequestList() {
    const int trigger = TriggerControl;
    ShowStatusPicture(res::IDB_STATUS_WAIT);
    if (const int status = StatusTextControl) SetControlText(status, "");
    if (trigger) SetControlText(trigger, kTriggerBusy);
    SetControlsBusy(true);

    bool ok = true;
    std::size_t i = 0;
    while (i < RequestList.size()) {
        if (StopRequested()) {
            ok = false;
            break;
        }
        CurrentParam = RequestList[i];
        if (SendRequest()) {
            ++i;
            continue;
        }
        // One automatic password repeat after a refusal, then the same index again.
        if (refusedAccess_ && PasswordAccepted == 1 && AccessDeniedCount < 2 && !StopRequested()) {
            const uint8_t command = RequestCommand;
            RequestCommand = kCommandWrite;
            CurrentParam = params::kPassword;
            const bool passwordSent = SendRequest();
            RequestCommand = command;
            if (passwordSent) continue;
        }
        ok = false;
        break;
    }

    if (ok && JobKind == kJobCalibration && CalibCoeffOpen) ShowCoefficients();
    if (ok && RequestCommand == kCommandWrite) ConfirmWrite();
    SetControlsBusy(false);
    ShowStatusPicture(ok ? res::IDB_STATUS_OK : res::IDB_STATUS_ERROR);
    StartTimer(id::ID_TIMER_STATUS_IDLE, kStatusIdlePeriodMs);
    RepaintWindow();
    if (trigger) SetControlText(trigger, "");
    // The button belongs to this job only; later requests (polling) leave it alone.
    TriggerControl = 0;
    return ok;
}

void CExchange::ConfirmWrite() {
    // The written fields show the values as the meter now holds them, and
    // the status text says the write went through (the password says so itself).
    std::vector<uint16_t> written;
    for (const uint16_t param : RequestList)
        if (param != params::kPassword) written.push_back(param);
    if (written.empty()) return;
    ShowWrittenValues(written);
    if (const int status = StatusTextControl) SetControlText(status, kWritten);
}

bool CExchange::SendRequest() {
    Quiet = 0;
    if (const int trigger = TriggerControl) EnableControl(trigger, true);
    values_.Backup();
    if (RequestCommand == kCommandWrite && values_.Firmware() >= 21) {
        const uint16_t param = CurrentParam;
        CurrentParam = params::kTimeStamp;
        const bool stamped = Transact();
        CurrentParam = param;
        if (!stamped) return false;
    }
    return Transact();
}

bool CExchange::Transact() {
    refusedAccess_ = false;
    if (!BuildRequest()) return false;
    if (!CallExchange()) return LogTransaction(false, false);
    LinkAlive = 1;
    return LogTransaction(true, AnalyseAnswer());
}

bool CExchange::CallExchange() {
    ITransport* transport = transport_;
    if (!transport) {
        ShowInformation(kNoTransportPointer);
        return false;
    }
    const std::array<int32_t, 6> options = GetExchangeOptions();
    ExchangeParams block{};
    block.request = RequestBuffer.data();
    block.requestLength = RequestLength;
    block.answer = AnswerBuffer.data();
    block.answerCapacity = kBufferSize;
    AnswerLength = 0;
    block.answerLength = &AnswerLength;
    block.attempts = options[0];
    block.pauseMs = options[1];
    for (int k = 0; k < 4; ++k) block.reserved1[k] = options[2 + k];
    block.address = values_.NetAddress();
    // A stop given at any moment before this point keeps the request off the line.
    if (!jobs_.CheckIn()) return false;
    const int32_t status = TimedExchange(*transport, block);
    jobs_.CheckOut();
    const std::vector<std::string> shown = ShowTransportMessages();
    if (status == 0) return true;
    const char* reasonText = transport->GetErrorText();
    const std::string reason = reasonText ? reasonText : "";
    // A stopped job or an ended polling pass fails quietly, also when the stop
    // came just before the request; a text the transport reported already
    // (a lost line) is not shown twice.
    if (Quiet == 0 && !StopRequested() &&
        std::find(shown.begin(), shown.end(), reason) == shown.end())
        ShowInformation(reason);
    return false;
}

std::vector<std::string> CExchange::ShowTransportMessages() {
    std::vector<std::string> texts;
    {
        std::lock_guard lock(textLock_);
        texts.swap(messagesToShow_);
    }
    for (const std::string& text : texts) {
        ShowInformation(text);
        std::lock_guard lock(textLock_);
        if (lastMessage_ == text) lastMessage_.clear();  // a newer text stays
    }
    return texts;
}

// ---------------------------------------------------------------- notifications

int32_t CExchange::OnActivity2(int32_t, int32_t) {
    if (HasOwner()) StartTimer(id::ID_TIMER_ACTIVITY2, 1);
    return 0;
}

int32_t CExchange::OnActivity1(int32_t, int32_t) {
    if (HasOwner()) StartTimer(id::ID_TIMER_ACTIVITY1, 1);
    return 0;
}

int32_t CExchange::OnMessage(const char* text, uint32_t kind, int32_t value) {
    const std::string message = text ? text : "";
    // A failed try's report carries the try number, not a link state.
    const bool tryReport = LogTransportMessage(message, kind, value);
    bool toShow = false;
    {
        std::lock_guard lock(textLock_);
        lastMessage_ = message;
        if (kind >= 1 && kind <= 5) {
            // Shown once the transport call has returned (the transport may
            // hold its lock now), by the worker.
            toShow = Quiet == 0;
            if (toShow) messagesToShow_.push_back(message);
        } else if (kind == kMsgLineClosed) {
            lastMessage_.clear();
        }
    }
    if (toShow) wake_.Notify();
    if (kind == kMsgProgress && searchRequest_ != 0)
        ShowSearchProgress(message);  // a retry of the search request going out
    if (!tryReport) LinkState = value;
    return 0;
}

std::string CExchange::LastMessage() const {
    std::lock_guard lock(textLock_);
    return lastMessage_;
}
