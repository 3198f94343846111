/*
 * Passes jobs from the window thread to the worker as a small state machine in which phase_ is
 * read and changed under one mutex. An offered job goes from Prepared through Take to Running and
 * back to Idle with Finish; a polling pass goes from BeginPass to FinishPass, which moves on to
 * Prepared if a job came meanwhile. Stops are compared by count, so CheckIn can refuse a transport
 * call however early the stop came. Notifications are sent after the mutex is released, and the
 * window's serve callback also runs outside it.
 */
#include "exchange/JobControl.h"

namespace {
thread_local int t_heldLocks = 0;
}

// Pairs the lock with the per-thread count that HeldByThisThread reads. Locking mutex_ directly
// would bypass that check. During a condition wait the count stays raised although the mutex is
// free, which does no harm as the thread is asleep.
class JobControl::Guard {
public:
    explicit Guard(const JobControl& control) : lock_(control.mutex_) { ++t_heldLocks; }
    ~Guard() { --t_heldLocks; }
    std::unique_lock<std::mutex>& Lock() { return lock_; }

private:
    std::unique_lock<std::mutex> lock_;
};

// The engine's WorkerCommand values this controller writes.
namespace {
constexpr int32_t kRunJob = 1;
constexpr int32_t kIdle = 2;
}  // namespace

JobControl::JobControl(CWorkerWake& wake, std::atomic<int32_t>& busy,
                       CWakingAtomic<int32_t>& workerCommand)
    : wake_(wake), busy_(busy), workerCommand_(workerCommand) {}

bool JobControl::HeldByThisThread() { return t_heldLocks > 0; }

bool JobControl::Offer(PreparedJob job, bool* passEnded) {
    {
        Guard guard(*this);
        if (phase_ != Phase::Idle && phase_ != Phase::Held && phase_ != Phase::PollingPass)
            return false;
        // Only one job can wait for the pass to end; a second offer is refused and does not
        // replace it.
        if (phase_ == Phase::PollingPass && prepared_) return false;
        const bool pass = phase_ == Phase::PollingPass;
        if (passEnded) *passEnded = pass;
        prepared_ = std::move(job);
        // Example: a job offered at stop count 4 keeps 4. If Stop then raises the count to 5, Take
        // still makes 4 the active generation, and the first CheckIn finds 4 against 5 and
        // refuses.
        preparedGeneration_ = stopGeneration_;
        if (pass)
            passEnding_ = true;  // the job runs once the pass has ended
        else
            phase_ = Phase::Prepared;
        workerCommand_ = kRunJob;
    }
    changed_.notify_all();
    wake_.Notify();
    return true;
}

void JobControl::Stop() {
    {
        Guard guard(*this);
        // A count needs no reset: the next job or pass records the new value and is not affected
        // by this stop.
        ++stopGeneration_;
        if (phase_ == Phase::PollingPass) passEnding_ = true;
    }
    changed_.notify_all();
    wake_.Notify();
}

// Leaves the stop count alone, so a job already waiting behind the pass still runs.
bool JobControl::EndPass() {
    bool running = false;
    {
        Guard guard(*this);
        running = phase_ == Phase::PollingPass;
        if (running) passEnding_ = true;
    }
    wake_.Notify();
    return running;
}

// Idle is tested and changed to Held under the same lock, so the worker cannot begin a pass or
// take a job in between.
void JobControl::HoldWhenIdle(const std::function<void()>& serve) {
    for (;;) {
        {
            Guard guard(*this);
            if (phase_ == Phase::Idle) {
                phase_ = Phase::Held;
                return;
            }
            changed_.wait_for(guard.Lock(), kServePeriod);
            if (phase_ == Phase::Idle) {
                phase_ = Phase::Held;
                return;
            }
        }
        if (serve) serve();
    }
}

void JobControl::Release() {
    {
        Guard guard(*this);
        if (phase_ == Phase::Held) phase_ = Phase::Idle;
    }
    changed_.notify_all();
    wake_.Notify();
}

// pred is asked before the deadline is tested, so it gets one chance even if the deadline has
// passed. It runs without the mutex; a change just before the sleep may be missed, but the wait
// lasts at most kServePeriod and pred is then asked again.
bool JobControl::WaitServing(const std::function<bool()>& pred, const std::function<void()>& serve,
                             std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (serve) serve();
        if (pred()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        Guard guard(*this);
        changed_.wait_until(guard.Lock(), std::min(deadline, now + kServePeriod));
    }
}

std::optional<PreparedJob> JobControl::Take() {
    std::optional<PreparedJob> job;
    {
        Guard guard(*this);
        if (phase_ != Phase::Prepared || !prepared_) return std::nullopt;
        job = std::move(prepared_);
        // A moved-from optional still counts as holding a value. Without the reset, Offer and
        // FinishPass would see a job that is already running.
        prepared_.reset();
        phase_ = Phase::Running;
        // A stop given after the job was offered still ends it: the
        // generation is the one of the offer.
        activeGeneration_ = preparedGeneration_;
        passEnding_ = false;
        busy_ = 1;
        int32_t expected = kRunJob;  // a remote modem setup asked for meanwhile stays asked
        workerCommand_.compare_exchange_strong(expected, kIdle);
    }
    changed_.notify_all();
    return job;
}

void JobControl::Finish() {
    {
        Guard guard(*this);
        if (phase_ == Phase::Running) phase_ = Phase::Idle;
        busy_ = 0;
    }
    changed_.notify_all();
    wake_.Notify();
}

// Starts from Idle only, so a held controller or a prepared job keeps polling out.
bool JobControl::BeginPass() {
    Guard guard(*this);
    if (phase_ != Phase::Idle) return false;
    phase_ = Phase::PollingPass;
    passEnding_ = false;
    activeGeneration_ = stopGeneration_;
    return true;
}

void JobControl::FinishPass() {
    {
        Guard guard(*this);
        if (phase_ != Phase::PollingPass) return;
        passEnding_ = false;
        // The job offered during the pass runs now.
        phase_ = prepared_ ? Phase::Prepared : Phase::Idle;
    }
    changed_.notify_all();
    wake_.Notify();
}

// The caller must hold the mutex.
bool JobControl::StoppedLocked() const {
    if (phase_ != Phase::Running && phase_ != Phase::PollingPass) return false;
    return activeGeneration_ != stopGeneration_ || passEnding_;
}

bool JobControl::Stopped() const {
    Guard guard(*this);
    return StoppedLocked();
}

// The test and the flag share one lock: a Stop either comes first and the call is refused, or
// comes later and the call counts as in progress.
bool JobControl::CheckIn() {
    Guard guard(*this);
    if (StoppedLocked()) return false;
    inCall_ = true;
    return true;
}

void JobControl::CheckOut() {
    // Nobody sleeps on the end of one call (the shutdown looks at it as it
    // serves the window): no wake-up, which would cost every request a system call.
    Guard guard(*this);
    inCall_ = false;
}

JobControl::Phase JobControl::CurrentPhase() const {
    Guard guard(*this);
    return phase_;
}

bool JobControl::InTransportCall() const { return inCall_.load(); }

// Taking the mutex waits out a thread that is between its check and its sleep, so the notification
// is not lost on it.
void JobControl::Notify() {
    { Guard guard(*this); }
    changed_.notify_all();
}
