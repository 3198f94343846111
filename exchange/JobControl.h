// The job controller: one mutex and one condition variable own what the
// worker is doing (idle, a job held or prepared by the window, a job running,
// a polling pass), a stop that sticks, and the completion waiters sleep on.
//
// - The window thread hands the worker a whole job (PreparedJob) with every
//   text it needs; the worker never asks the window for a value mid-job.
// - A stop is a generation: a job or pass started before the stop makes no
//   further transport call, whenever the stop came (CheckIn is asked
//   immediately before every call); a stop while nothing runs changes nothing.
// - A polling pass holds nothing across an exchange: a job offered during a
//   pass ends the pass before its next request and runs after it.
// - No call that waits for the window is ever made under this mutex; waits
//   on the window thread wake at least every kServePeriod to serve the
//   worker's calls, so neither thread waits for the other.
#pragma once

#include "exchange/WorkerWake.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A job as the window thread prepares it.
struct PreparedJob {
    uint8_t kind = 0;     // JobKind
    uint8_t command = 0;  // RequestCommand
    std::vector<uint16_t> list;
    int trigger = 0;  // TriggerControl, 0 for none
    // The window texts the values of a write are taken from (control ID ->
    // text), read on the window thread when the job was started.
    std::map<int, std::string> fieldTexts;
};

class JobControl {
public:
    enum class Phase { Idle, Held, Prepared, Running, PollingPass };
    // How often a waiting window thread serves the worker's calls at least.
    static constexpr auto kServePeriod = std::chrono::milliseconds(10);

    // busy and workerCommand are the engine's Busy and WorkerCommand: only
    // the controller writes them.
    JobControl(CWorkerWake& wake, std::atomic<int32_t>& busy,
               CWakingAtomic<int32_t>& workerCommand);

    // ===== Window thread =====
    // Hands a job to the worker. False when a job is held, prepared or
    // running (the caller stops it instead). A polling pass in progress is
    // told to end (`passEnded` true: the caller aborts its exchange).
    bool Offer(PreparedJob job, bool* passEnded = nullptr);
    // The sticky stop of the job prepared or running and of a polling pass.
    void Stop();
    // Ends the polling pass in progress (polling goes on with the next one).
    // True when a pass was running.
    bool EndPass();
    // Waits (serving the window through `serve`) until nothing runs, then
    // holds the controller: no pass begins and no job is taken until
    // Release or Offer. The caller prepares what the next job needs meanwhile.
    void HoldWhenIdle(const std::function<void()>& serve);
    void Release();  // back to idle after HoldWhenIdle
    // Waits until pred() holds, serving meanwhile; pred is asked on every
    // change and at least every kServePeriod. False when the deadline passed.
    bool WaitServing(const std::function<bool()>& pred, const std::function<void()>& serve,
                     std::chrono::steady_clock::time_point deadline =
                         std::chrono::steady_clock::time_point::max());

    // ===== Worker thread =====
    // The prepared job, now running (Busy 1, WorkerCommand 2).
    std::optional<PreparedJob> Take();
    void Finish();  // the running job ended (Busy 0)
    bool BeginPass();
    void FinishPass();
    // Right before a transport call: false when the running job or pass was
    // stopped or ended (the call must not be made). CheckOut after the call.
    bool CheckIn();
    void CheckOut();
    // The running job or pass was stopped (or the pass told to end).
    bool Stopped() const;

    // ===== Any thread =====
    Phase CurrentPhase() const;
    bool InTransportCall() const;
    // A change that waiters should look at (e.g. the worker ended).
    void Notify();
    // True while this thread holds the controller's mutex (the rule that no
    // waiting window call is made under it is checked with this).
    static bool HeldByThisThread();

private:
    class Guard;  // the mutex, counted per thread
    bool StoppedLocked() const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    CWorkerWake& wake_;
    std::atomic<int32_t>& busy_;
    CWakingAtomic<int32_t>& workerCommand_;

    Phase phase_ = Phase::Idle;
    std::optional<PreparedJob> prepared_;
    bool passEnding_ = false;          // the pass in progress ends before its next request
    uint64_t stopGeneration_ = 0;      // counts the stops
    uint64_t preparedGeneration_ = 0;  // the stop count when the prepared job was offered
    uint64_t activeGeneration_ = 0;    // the same for the running job or pass
    std::atomic<bool> inCall_{false};
};
