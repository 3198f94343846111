/*
 * Turns each transport exchange and each transport message into a log row, which goes to the
 * in-memory ring and then, if a path is set, to the file. An exchange passes through
 * BeginExchange, EndRoundTrip and AddExchange in that order; begun_ and the timing fields carry
 * its state between the calls without a lock, so they belong to one thread. Only inExchange_ and
 * lastTry_ are atomic, because OnTransportMessage reads and raises them from other threads.
 */
#include "exlog/ExchangeLog.h"

#include "abi/MessageKinds.h"
#include "exlog/LogCsv.h"
#include "exlog/LogTime.h"
#include "params/ParamCatalogue.h"

namespace exlog {
namespace {

// The password's bytes stay out of the log and its file: the request keeps
// its header only.
void SetLoggedRequest(std::string& logged, uint16_t parameter, const std::string& request) {
    std::size_t hidden = 0;
    if (parameter == params::kPassword) {
        const params::ParamInfo* info = params::FindParam(parameter);
        hidden = info ? info->length : 0;
    }
    // A request no longer than the hidden tail is logged as empty, so the subtraction cannot wrap
    // around. With 10 bytes and a parameter length of 4, the first 6 are kept.
    logged.assign(request, 0, request.size() > hidden ? request.size() - hidden : 0);
}

bool IsFailureKind(uint32_t kind) { return kind == kMsgError || kind == kMsgLineLost; }

}  // namespace

ExchangeLog::ExchangeLog(std::size_t capacity, std::size_t trendCapacity)
    : rows_(capacity), trend_(trendCapacity) {}

void ExchangeLog::BeginExchange() {
    // Reset before inExchange_ opens the gate, or a progress message arriving early could have its
    // try number overwritten.
    lastTry_ = 1;
    begun_ = true;
    rttMs_ = 0;
    startUs_ = NowUs();
    // The row's time comes from NowUs, but the duration is measured on the steady clock, which a
    // change of the system time cannot distort.
    started_ = std::chrono::steady_clock::now();
    inExchange_ = true;
}

void ExchangeLog::EndRoundTrip() {
    inExchange_ = false;
    if (!begun_) return;
    rttMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
                 .count();
}

void ExchangeLog::AddExchange(const ExchangeFacts& facts) {
    if (!begun_) return;
    // Since the row is reused, every field has to be set again below; value is cleared because a
    // failed exchange assigns none.
    begun_ = false;
    // The row of the last exchange lends its texts' room to this one.
    LogRow& row = exchangeRow_;
    row.timeUs = startUs_;
    row.kind = RowKind::Exchange;
    row.failed = facts.failed;
    row.line = facts.line;
    row.address = facts.address;
    row.operation = facts.write ? Operation::Write : Operation::Read;
    row.parameter = facts.parameter;
    SetLoggedRequest(row.request, facts.parameter, facts.request);
    row.answer = facts.answer;
    row.result = facts.result;
    row.rttMs = rttMs_;
    row.tries = lastTry_;
    row.value.clear();
    if (!facts.failed && facts.values) {
        {
            // The formatter runs under this lock, so it must not call SetValueText or
            // SetProblemReport. The lock ends before Add, which may take it again.
            std::lock_guard lock(settingsLock_);
            if (valueText_) row.value = valueText_(*facts.values, facts.parameter);
        }
        if (!facts.write && facts.parameter == params::kAdcCode)
            trend_.Add({row.timeUs, facts.values->flow, facts.values->adcCode});
    }
    Add(row);
}

bool ExchangeLog::OnTransportMessage(const std::string& text, uint32_t kind, int32_t value,
                                     const std::string& line) {
    if (kind == kMsgProgress && inExchange_) {
        // The largest number reported: a report lost or repeated does not skew it.
        int seen = lastTry_;
        // Raises lastTry_ to the maximum: a failed exchange reloads seen and the test repeats.
        // Reports 2, 3, 2 leave 3.
        while (value > seen && !lastTry_.compare_exchange_weak(seen, value)) {
        }
        return true;
    }
    LogRow row;
    row.timeUs = NowUs();
    row.kind = RowKind::Event;
    row.failed = IsFailureKind(kind);
    row.line = line;
    row.result = text;
    Add(row);
    return false;
}

void ExchangeLog::Add(const LogRow& row) {
    rows_.Append(row);
    if (!file_.Enabled()) return;
    const std::string problem = file_.Append(LogCsvLine(row));
    if (problem.empty()) return;
    LogRow report;
    report.timeUs = NowUs();
    report.kind = RowKind::Event;
    report.failed = true;
    report.result = problem;
    // The failure goes straight to the ring; passing it through Add would write to the file that
    // has just failed.
    rows_.Append(report);
    std::lock_guard lock(settingsLock_);
    if (problemReport_) problemReport_(problem);
}

void ExchangeLog::SetFilePath(const std::string& path) { file_.SetPath(path); }

void ExchangeLog::SetValueText(ValueTextFn valueText) {
    std::lock_guard lock(settingsLock_);
    valueText_ = std::move(valueText);
}

void ExchangeLog::SetProblemReport(ProblemFn report) {
    std::lock_guard lock(settingsLock_);
    problemReport_ = std::move(report);
}

}  // namespace exlog
