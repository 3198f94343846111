// The device search (version, then the whole configuration) and the
// polling of the current flow and converter code.
#include "exchange/CExchange.h"
#include "exchange/EngineTexts.h"
#include "params/ParamCatalogue.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>

using namespace engine_text;
namespace id = res::maindlg;
using namespace params;

namespace {

std::vector<uint16_t> SecondPass(uint8_t firmware) {
    std::vector<uint16_t> list{kNetAddress, kPulseWeight, kNominalDiameter, kDeadZone};
    if (firmware >= kFullParamsFirmware) {
        list.insert(list.end(),
                    {kBuildDate, kOperatingTime, kTotalsExponent, kTotalPlus, kTotalMinus, kTotal,
                     kComparator2, kComparator1, kDose, kIndicationTime, kIndicationFilter,
                     kIndication, kOutputModes, kCurrentHighLimit, kCurrentLowLimit});
    }
    list.insert(list.end(), {kCalibAdc1, kCalibFlow1, kCalibAdc2, kCalibFlow2});
    return list;
}

// The number of requests a search sends to a meter of this firmware (the
// version request and the second pass).
int SearchRequestCount(uint8_t firmware) {
    return 1 + static_cast<int>(SecondPass(firmware).size());
}

}  // namespace

void CExchange::ShowSearchProgress(const std::string& retryText) {
    char line[64];
    std::snprintf(line, sizeof line, kRequestProgressFormat, searchRequest_.load(),
                  searchTotal_.load());
    // Once the version has answered, the first line says the meter is found.
    std::string text = std::string(searchRequest_ == 1 ? kSearching : kDeviceFound) + line;
    if (!retryText.empty()) text += "\r\n" + retryText;
    ShowPacedProgress(text);
}

void CExchange::ShowPacedProgress(const std::string& text) {
    const auto now = std::chrono::steady_clock::now();
    bool showNow = false;
    bool startTimer = false;
    std::chrono::milliseconds wait{};
    {
        std::lock_guard lock(progressLock_);
        progressText_ = text;
        const auto due = progressShownAt_ + kReadoutPeriod;
        if (now >= due) {
            showNow = true;
            progressOwed_ = false;
            progressShownAt_ = now;
        } else {
            progressOwed_ = true;
            startTimer = !std::exchange(progressTimerStarted_, true);
            wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
        }
    }
    // Window calls outside the lock: they may run at once on the window thread.
    if (showNow)
        SetControlText(id::IDC_READOUT, text);
    else if (startTimer)
        StartTimer(res::maindlg::ID_TIMER_SEARCH_PROGRESS,
                   static_cast<int>(std::max<int64_t>(1, wait.count())));
}

void CExchange::ShowOwedSearchProgress() {
    std::string text;
    {
        std::lock_guard lock(progressLock_);
        progressTimerStarted_ = false;
        if (!progressOwed_ || searchRequest_ == 0) return;
        progressOwed_ = false;
        progressShownAt_ = std::chrono::steady_clock::now();
        text = progressText_;
    }
    SetControlText(id::IDC_READOUT, text);
}

void CExchange::ResetSearchProgress() {
    std::lock_guard lock(progressLock_);
    progressOwed_ = false;
    progressShownAt_ = {};
}

bool CExchange::SendSearchRequest(int index, uint8_t firmware) {
    searchTotal_ = SearchRequestCount(firmware);
    searchRequest_ = index;
    ShowSearchProgress("");
    return !StopRequested() && SendRequest();
}

void CExchange::SearchDevice() {
    Quiet = 0;
    if (!EnsureConnected()) return;
    DeviceFound = 0;
    LinkAlive = 0;
    MarkPolled(false);
    values_.ClearExceptAddress();

    SetControlText(id::IDC_VERSION_LABEL, "");
    ClearFields();
    SetControlsBusy(true);
    ShowStatusPicture(res::IDB_STATUS_WAIT);
    if (const int status = StatusTextControl) SetControlText(status, "");
    const int trigger = TriggerControl;
    if (trigger) SetControlText(trigger, kTriggerBusy);
    SetControlText(id::IDC_READOUT, kSearching);

    ResetSearchProgress();
    RequestCommand = kCommandRead;
    RequestList = {kFirmware};
    CurrentParam = kFirmware;
    // Until the version is known the count is the one of the newest meters.
    bool ok = SendSearchRequest(1, UINT8_MAX);
    if (ok) {
        RequestList = SecondPass(values_.Firmware());
        int index = 1;
        for (const uint16_t param : RequestList) {
            CurrentParam = param;
            if (!SendSearchRequest(++index, values_.Firmware())) {
                ok = false;
                break;
            }
        }
    }
    searchRequest_ = 0;
    ResetSearchProgress();  // what is held back now would cover the outcome
    if (ok)
        ShowValues(kJobSearch);
    else
        SetControlText(id::IDC_READOUT, kDeviceNotFound);

    // Found or not before the controls come back: the write buttons follow it.
    NeedConnect = !ok;
    DeviceFound = ok ? 1 : 0;
    SetControlsBusy(false);
    ShowStatusPicture(ok ? res::IDB_STATUS_OK : res::IDB_STATUS_ERROR);
    StartTimer(id::ID_TIMER_STATUS_IDLE, kStatusIdlePeriodMs);
    RepaintWindow();
    if (trigger) SetControlText(trigger, "");
    TriggerControl = 0;
}

bool CExchange::PollingDue() const {
    return PollCurrent == 1 && LinkAlive == 1 && Busy == 0 && !workerStop_ &&
           jobs_.CurrentPhase() == JobControl::Phase::Idle;
}

void CExchange::PollCurrentValues() {
    if (Busy != 0 || LinkAlive != 1 || PollCurrent != 1) return;
    if (!WaitPollPeriod()) return;
    // Nothing is locked during the pass: a window command ends it instead.
    if (workerStop_ || !jobs_.BeginPass()) return;
    const bool shown = RunPollingPass();
    jobs_.FinishPass();
    if (!shown) return;
    MarkPolled(true);
    ShowPolledValues();
}

bool CExchange::RunPollingPass() {
    JobKind = kJobPolling;
    RequestCommand = kCommandRead;
    RequestList = {kFlow, kAdcCode};
    for (const uint16_t param : RequestList) {
        if (Busy == 1 || LinkAlive == 0 || StopRequested()) return false;
        CurrentParam = param;
        if (!SendRequest()) {
            // An ended pass keeps the link; a real failure rests polling
            // until the next exchange that gets through.
            if (!StopRequested()) LinkAlive = 0;
            return false;
        }
    }
    return true;
}

void CExchange::ShowPolledValues() {
    readoutOwed_ = true;
    FlushPolledValues(false);
}

CWorkerWake::Clock::time_point CExchange::FlushPolledValues(bool force) {
    if (!readoutOwed_) return CWorkerWake::Clock::time_point::max();
    const auto now = CWorkerWake::Clock::now();
    const auto due = readoutShownAt_ + kReadoutPeriod;
    if (!force && now < due) return due;
    readoutOwed_ = false;
    readoutShownAt_ = now;
    ShowValues(kJobPolling);  // reads the store now: the last values win
    return CWorkerWake::Clock::time_point::max();
}
