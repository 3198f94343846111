// The pace of polling: passes start no more often than the channel's poll
// period ("PollPeriodMs"; 0 keeps the pace of the meter's answers), so that
// a line billed by traffic or a shared bus is not kept busy.
#include "exchange/CExchange.h"

#include <algorithm>
#include <chrono>

bool CExchange::WaitPollPeriod() {
    using Clock = CWorkerWake::Clock;
    for (;;) {
        // The period is read anew at every wake: a new one takes effect at once.
        const int32_t periodMs = PollPeriodMs(GetChannelSettings());
        if (periodMs == 0 || !lastPassStartedAt_) break;
        const Clock::time_point due = *lastPassStartedAt_ + std::chrono::milliseconds(periodMs);
        if (Clock::now() >= due) break;
        // The worker sleeps as when idle: a command, a stop or the polling
        // flag wakes it, and anything but polling wins (the pass is skipped).
        const uint64_t seen = wake_.Changes();
        if (WorkerCommand != kWorkerIdle || !PollingDue()) return false;
        wake_.WaitAfter(seen, std::min(due, FlushPolledValues(false)));
    }
    lastPassStartedAt_ = Clock::now();
    return true;
}

namespace {

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<CExchange::TimePoint> FromNs(int64_t ns) {
    if (ns == 0) return std::nullopt;
    return CExchange::TimePoint(std::chrono::nanoseconds(ns));
}

}  // namespace

void CExchange::MarkPolled(bool polled) { lastPolledNs_ = polled ? NowNs() : 0; }

void CExchange::MarkDialling(bool dialling) { diallingSinceNs_ = dialling ? NowNs() : 0; }

std::optional<CExchange::TimePoint> CExchange::LastPolledAt() const {
    return FromNs(lastPolledNs_.load());
}

std::optional<CExchange::TimePoint> CExchange::DiallingSince() const {
    return FromNs(diallingSinceNs_.load());
}

std::chrono::milliseconds CExchange::PolledValuesStaleAfter() const {
    // A pass is two requests; with the read time-out computed by the
    // transport the engine assumes the longest one it computes for IP and
    // modem lines (about a second).
    constexpr int32_t kComputedTimeoutMs = 1100;
    const ChannelSettings channel = GetChannelSettings();
    const int32_t readMs = ReadTimeoutMs(channel) > 0 ? ReadTimeoutMs(channel) : kComputedTimeoutMs;
    return std::chrono::milliseconds(int64_t{PollPeriodMs(channel)} + 2 * int64_t{readMs});
}
