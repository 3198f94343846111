#include "sets/SetRunner.h"

#include "abi/AnswerCodes.h"
#include "exchange/CExchange.h"
#include "params/ParamCatalogue.h"
#include "params/ValueText.h"

#include <algorithm>

namespace sets {
namespace {

constexpr auto kWaitStep = std::chrono::milliseconds(10);

const RequestOutcome* LastOf(const std::vector<RequestOutcome>& outcomes, uint16_t param,
                             bool write) {
    for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it)
        if (it->param == param && it->write == write) return &*it;
    return nullptr;
}

// Why a list ended without the request of `param`: the last failure seen.
std::string FailureOf(const std::vector<RequestOutcome>& outcomes) {
    for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it)
        if (!it->accepted) return it->result;
    return "запрос не отправлен";
}

}  // namespace

void OutcomeTap::Feed(const RequestOutcome& outcome) {
    std::lock_guard lock(mutex_);
    if (!on_) return;
    if (std::find(params_.begin(), params_.end(), outcome.param) == params_.end()) return;
    outcomes_.push_back(outcome);
}

void OutcomeTap::Begin(const std::vector<uint16_t>& params) {
    std::lock_guard lock(mutex_);
    on_ = true;
    params_ = params;
    // The password repeated after a refusal and the time stamp belong to the writes.
    params_.push_back(params::kPassword);
    params_.push_back(params::kTimeStamp);
    outcomes_.clear();
}

std::vector<RequestOutcome> OutcomeTap::Take() {
    std::lock_guard lock(mutex_);
    on_ = false;
    return std::move(outcomes_);
}

const char* RowStateText(RowState state) {
    switch (state) {
        case RowState::NotWritten:
            return "не записано";
        case RowState::Confirmed:
            return "записано и подтверждено";
        case RowState::Refused:
            return "отказ";
        case RowState::Mismatch:
            return "записано, но прочитано другое";
        case RowState::Changed:
            return "изменено в приборе после сравнения, не записано";
        case RowState::NotOnMeter:
            return "нет в этом приборе, не записано";
    }
    return "";
}

void SetRunner::WaitForIdle() {
    // The engine serves the worker's calls while it waits; a stop asked for
    // meanwhile aborts the running job once.
    while (!engine_.WaitForJobEnd(kWaitStep)) {
        if (host_.StopAsked() && !stopSent_) {
            engine_.StopProcess();
            stopSent_ = true;
        }
        host_.Idle();
    }
}

bool SetRunner::RunJob(uint8_t command, const std::vector<uint16_t>& list,
                       std::vector<RequestOutcome>& outcomes) {
    WaitForIdle();
    if (host_.StopAsked()) return false;
    tap_.Begin(list);
    const bool started = engine_.StartJob(kJobList, command, list, 0);
    if (started) WaitForIdle();
    outcomes = tap_.Take();
    return started;
}

int SetRunner::MeterFirmware() const { return engine_.GetValueStore().Firmware(); }

FreshValues SetRunner::ReadFresh(const std::vector<uint16_t>& asked) {
    FreshValues fresh;
    std::vector<uint16_t> params;
    for (const uint16_t param : asked)
        if (!InSet(param) || OnFirmware(param, MeterFirmware())) params.push_back(param);
    if (params.empty()) {  // nothing the meter has: what the search read stands
        fresh.ok = true;
        fresh.values = engine_.GetValueStore().Values();
        return fresh;
    }
    std::vector<RequestOutcome> outcomes;
    if (!RunJob(kCommandRead, params, outcomes)) {
        fresh.error = host_.StopAsked() ? "прервано" : "прибор занят";
        return fresh;
    }
    for (const uint16_t param : params) {
        const RequestOutcome* read = LastOf(outcomes, param, false);
        if (!read || !read->accepted) {
            fresh.error = read ? read->result : FailureOf(outcomes);
            return fresh;
        }
    }
    fresh.ok = true;
    fresh.values = outcomes.back().after;
    return fresh;
}

bool SetRunner::SendPassword(std::string& error) {
    std::vector<RequestOutcome> outcomes;
    if (!RunJob(kCommandWrite, {params::kPassword}, outcomes)) {
        error = host_.StopAsked() ? "прервано" : "прибор занят";
        return false;
    }
    const RequestOutcome* sent = LastOf(outcomes, params::kPassword, true);
    if (sent && sent->accepted) return true;
    error = sent ? sent->result : FailureOf(outcomes);
    return false;
}

void SetRunner::PrepareWrite(uint16_t param, WireValue value) {
    if (param == params::kIndication)
        engine_.IndicationToWrite = static_cast<uint16_t>(value);
    else if (param == params::kOutputModes)
        engine_.OutputModesToWrite = static_cast<uint16_t>(value);
    else
        host_.PutFieldText(FieldOf(param), FieldText(param, value));
}

RowResult SetRunner::WriteRow(uint16_t param, WireValue value, bool& stopRest,
                              bool& accessRefused) {
    RowResult row;
    row.param = param;
    PrepareWrite(param, value);
    std::vector<RequestOutcome> outcomes;
    if (!RunJob(kCommandWrite, {param}, outcomes)) {
        row.detail = host_.StopAsked() ? "прервано" : "прибор занят";
        stopRest = true;
        return row;
    }
    const RequestOutcome* write = LastOf(outcomes, param, true);
    if (!write || !write->accepted) {
        row.state = RowState::Refused;
        row.detail = write ? write->result : FailureOf(outcomes);
        const bool noAccess = std::any_of(outcomes.begin(), outcomes.end(), [](const auto& o) {
            return o.errorCode == kCodeNoAccess;
        });
        const bool lineFailed = write && !write->delivered;
        if (noAccess) accessRefused = true;
        if (noAccess || lineFailed || !write || host_.StopAsked()) stopRest = true;
        return row;
    }
    if (!RunJob(kCommandRead, {param}, outcomes)) {
        row.state = RowState::Mismatch;
        row.detail = "не прочитано обратно";
        stopRest = true;
        return row;
    }
    const RequestOutcome* read = LastOf(outcomes, param, false);
    if (!read || !read->accepted) {
        row.state = RowState::Mismatch;
        row.detail = "не прочитано обратно: " + (read ? read->result : FailureOf(outcomes));
        return row;
    }
    const WireValue back = WireOf(read->after, param);
    row.state = back == value ? RowState::Confirmed : RowState::Mismatch;
    row.detail = back == value ? "" : "прочитано " + ValueText(param, back);
    return row;
}

ApplyResult SetRunner::Apply(const std::vector<uint16_t>& rows, const SettingsSet& set,
                             const params::DeviceValues& shown) {
    ApplyResult result;
    std::vector<uint16_t> ordered;
    for (const uint16_t param : kSetParams)
        if (std::find(rows.begin(), rows.end(), param) != rows.end() && set.values.count(param))
            ordered.push_back(param);
    for (const uint16_t param : ordered) result.rows.push_back({param, RowState::NotWritten, ""});
    const int firmware = MeterFirmware();
    std::vector<uint16_t> onMeter;
    for (RowResult& row : result.rows) {
        if (OnFirmware(row.param, firmware))
            onMeter.push_back(row.param);
        else
            row = {row.param, RowState::NotOnMeter, "ПО " + params::FormatInt(firmware)};
    }
    if (onMeter.empty()) return result;

    // What the meter holds now: a row whose value moved since the table was
    // shown is not written, so nothing goes out that the table did not show.
    const FreshValues now = ReadFresh(onMeter);
    if (!now.ok) {
        for (RowResult& row : result.rows)
            if (row.state == RowState::NotWritten) row.detail = now.error;
        return result;
    }
    bool stopRest = false;
    for (RowResult& row : result.rows) {
        if (row.state == RowState::NotOnMeter) continue;
        if (stopRest) {
            row.detail = result.accessRefused ? "нет прав доступа" : "запись остановлена";
            continue;
        }
        const WireValue current = WireOf(now.values, row.param);
        if (current != WireOf(shown, row.param)) {
            row.state = RowState::Changed;
            row.detail = "в приборе " + ValueText(row.param, current);
            continue;
        }
        row = WriteRow(row.param, set.values.at(row.param), stopRest, result.accessRefused);
    }
    return result;
}

}  // namespace sets
