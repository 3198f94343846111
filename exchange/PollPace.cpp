// The pace of polling: passes start no more often than the channel's poll
// period ("PollPeriodMs"; 0 keeps the pace of the meter's answers), so that
// a line billed by traffic or a shared bus is not kept busy.
#include "exchange/CExchange.h"

#include <algorithm>
#include <chrono>

bool CExchange::WaitPollPeriod() {
    const int32_t periodMs = PollPeriodMs(GetChannelSettings());
    if (periodMs == 0) return true;
    using Clock = CWorkerWake::Clock;
    while (Clock::now() < nextPollAt_) {
        // The worker sleeps as when idle: a command, a stop or the polling
        // flag wakes it, and anything but polling wins (the pass is skipped).
        const uint64_t seen = wake_.Changes();
        if (WorkerCommand != kWorkerIdle || !PollingDue()) return false;
        wake_.WaitAfter(seen, std::min(nextPollAt_, FlushPolledValues(false)));
    }
    nextPollAt_ = Clock::now() + std::chrono::milliseconds(periodMs);
    return true;
}
