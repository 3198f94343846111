// CExchange: start-up and shutdown, transport loading, jobs, the worker
// loop, one request's way through the transport, and the notifications.
#include "exchange/CExchange.h"

#include "abi/MessageKinds.h"
#include "exchange/EngineTexts.h"
#include "params/ParamCatalogue.h"
#include "res/ResourceIds.h"

#include <chrono>

using namespace engine_text;
namespace id = res::maindlg;

namespace {

#if defined(_WIN32)
constexpr const char* kTransportFile = "\\Transport.dll";
#else
constexpr const char* kTransportFile = "/Transport.so";
#endif

void SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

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
        SleepMs(ReleasePauseMs);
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
    // No new job or polling pass begins; the one running ends on the abort.
    workerStop_ = true;
    if (HasTransport()) StopProcess();
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ShutdownPauseMs);
    while (std::chrono::steady_clock::now() < until) {
        ProcessPendingCalls();
        SleepMs(1);
    }
    while (workerRunning_) {
        ProcessPendingCalls();
        SleepMs(1);
    }
    if (worker_.joinable()) worker_.join();
    ReleaseTransport();
}

// ---------------------------------------------------------------- jobs

std::unique_lock<std::mutex> CExchange::LockJob() {
    // While this waits no new pass begins, and the one in progress is told to
    // end again now and then: an abort that came just before its exchange
    // began would have changed nothing.
    constexpr auto kEndAgain = std::chrono::milliseconds(10);
    ++jobWaiters_;
    std::unique_lock lock(jobLock_, std::defer_lock);
    auto endAt = std::chrono::steady_clock::now();
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= endAt) {
            EndPollingPass();
            endAt = std::chrono::steady_clock::now() + kEndAgain;
        }
        ProcessPendingCalls();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    --jobWaiters_;
    wake_.Notify();
    return lock;
}

void CExchange::EndPollingPass() {
    if (!pollPassRuns_) return;
    passEnding_ = true;
    if (GetLastConnectParams().type == kConnectionModem) return;  // an abort hangs up the call
    Quiet = 1;
    if (ITransport* transport = transport_) transport->Abort();
}

void CExchange::RunRequests(int triggerControl) {
    if (RequestList.empty()) return;
    if (Busy) {
        StopProcess();
        return;
    }
    TriggerControl = triggerControl;
    WorkerCommand = kWorkerRunJob;
}

bool CExchange::StartJob(uint8_t jobKind, uint8_t command, std::vector<uint16_t> list,
                         int triggerControl) {
    if (Busy) {
        StopProcess();
        return false;
    }
    auto lock = LockJob();
    if (Busy) {  // a job started while the lock was awaited
        lock.unlock();
        StopProcess();
        return false;
    }
    JobKind = jobKind;
    RequestCommand = command;
    RequestList = std::move(list);
    RunRequests(triggerControl);
    return true;
}

bool CExchange::StopProcess() {
    Quiet = 1;
    // The abort fails only the exchange in progress; a list (or a polling
    // pass) between two requests must not go on either.
    stopRequested_ = true;
    passEnding_ = true;
    ITransport* transport = transport_;
    if (!transport) return true;
    if (transport->Abort() != 0) {
        ShowInformation(transport->GetErrorText());
        return false;
    }
    return true;
}

std::unique_lock<std::mutex> CExchange::WaitForIdleJob() {
    if (Busy) StopProcess();
    for (;;) {
        auto lock = LockJob();
        if (Busy == 0) return lock;
        lock.unlock();
        ProcessPendingCalls();
        SleepMs(1);
    }
}

void CExchange::StartDeviceSearch() {
    // A job still running is stopped first; the search follows its end.
    auto lock = WaitForIdleJob();
    LinkAlive = 0;
    values_.ClearFlags();
    MarkFieldsUnknown();
    TriggerControl = 0;
    JobKind = kJobSearch;
    WorkerCommand = kWorkerRunJob;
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
    std::lock_guard lock(channelLock_);
    channel_ = settings;
}

void CExchange::LoadChannelSettings() { SetChannelSettings(::LoadChannelSettings(*this)); }

void CExchange::SaveChannelSettings() { ::SaveChannelSettings(*this, GetChannelSettings()); }

// ---------------------------------------------------------------- worker

void CExchange::WorkerLoop() {
    while (!workerStop_) {
        const uint64_t seen = wake_.Changes();
        const int32_t command = WorkerCommand;
        if (command == kWorkerRunJob) {
            bool taken = false;
            {
                // Under the job lock: the window thread sees either no job or a
                // running one, never a job half taken.
                std::lock_guard lock(jobLock_);
                if (WorkerCommand == kWorkerRunJob) {
                    Busy = 1;
                    WorkerCommand = kWorkerIdle;
                    stopRequested_ = false;
                    taken = true;
                }
            }
            if (taken) {
                FlushPolledValues(true);  // the last polled values come before the job's texts
                RunRequestJob();
                Busy = 0;
            }
            continue;
        }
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
    SetControlsBusy(false);
    ShowStatusPicture(ok ? res::IDB_STATUS_OK : res::IDB_STATUS_ERROR);
    StartTimer(id::ID_TIMER_STATUS_IDLE, kStatusIdlePeriodMs);
    RepaintWindow();
    if (trigger) SetControlText(trigger, "");
    // The button belongs to this job only; later requests (polling) leave it alone.
    TriggerControl = 0;
    return ok;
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
    if (TimedExchange(*transport, block) == 0) return true;
    const char* reason = transport->GetErrorText();
    // A stopped job or an ended polling pass fails quietly, also when the stop
    // came just before the request.
    if (Quiet == 0 && !StopRequested() && !PassEnding()) ShowInformation(reason ? reason : "");
    return false;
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
    {
        std::lock_guard lock(textLock_);
        lastMessage_ = message;
    }
    if (kind >= 1 && kind <= 5) {
        if (Quiet == 0) {
            ShowInformation(message);
            std::lock_guard lock(textLock_);
            if (lastMessage_ == message) lastMessage_.clear();  // a newer text stays
        }
    } else if (kind == kMsgLineClosed) {
        std::lock_guard lock(textLock_);
        lastMessage_.clear();
    } else if (kind == kMsgProgress && searchRequest_ != 0) {
        ShowSearchProgress(message);  // a retry of the search request going out
    }
    if (!tryReport) LinkState = value;
    return 0;
}

std::string CExchange::LastMessage() const {
    std::lock_guard lock(textLock_);
    return lastMessage_;
}
