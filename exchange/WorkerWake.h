// How the engine's worker sleeps: on a condition variable, woken whenever
// something it acts on changes (the command word, the polling flag, the
// link, a stop, a job waiting for the lock), never on a fixed tick.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CWorkerWake {
public:
    using Clock = std::chrono::steady_clock;

    // Something changed: a worker waiting since an older change wakes.
    void Notify() {
        {
            std::lock_guard lock(m_mutex);
            ++m_changes;
        }
        m_cv.notify_all();
    }
    // The count of changes so far; pass it to WaitAfter.
    uint64_t Changes() const {
        std::lock_guard lock(m_mutex);
        return m_changes;
    }
    // Sleeps until a change after seen, or until the deadline.
    void WaitAfter(uint64_t seen, Clock::time_point deadline = Clock::time_point::max()) {
        std::unique_lock lock(m_mutex);
        const auto changed = [&] { return m_changes != seen; };
        if (deadline == Clock::time_point::max())
            m_cv.wait(lock, changed);
        else
            m_cv.wait_until(lock, deadline, changed);
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    uint64_t m_changes = 0;
};

// An atomic flag whose every store wakes the worker, so that no writer
// (the window, the worker itself, a test) can forget to.
template <class T>
class CWakingAtomic {
public:
    CWakingAtomic(CWorkerWake& wake, T initial) : m_wake(wake), m_value(initial) {}
    CWakingAtomic(const CWakingAtomic&) = delete;
    CWakingAtomic& operator=(const CWakingAtomic&) = delete;

    T load() const { return m_value.load(); }
    operator T() const { return m_value.load(); }
    void store(T value) {
        m_value.store(value);
        m_wake.Notify();
    }
    CWakingAtomic& operator=(T value) {
        store(value);
        return *this;
    }
    bool compare_exchange_strong(T& expected, T desired) {
        const bool swapped = m_value.compare_exchange_strong(expected, desired);
        if (swapped) m_wake.Notify();
        return swapped;
    }

private:
    CWorkerWake& m_wake;
    std::atomic<T> m_value;
};
