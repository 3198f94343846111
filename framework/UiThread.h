// The thread rule of the windows: the user-interface thread owns every
// widget. Another thread reaches a widget only through SendToUi, which runs
// the call on the user-interface thread and waits for it, as a window
// message sent from another thread would. Every control, dialog, timer and
// message-box operation of the framework does this by itself, so a worker
// simply calls them.
//
// A wait of the user-interface thread for a worker must keep serving those
// calls, or both threads would wait for each other: use WaitServing,
// LockServing or CWorkerThread::JoinServing instead of a bare join, lock or
// sleep whenever the worker might be sending at the time.
//
// Without a QCoreApplication (engine tests) there is no user-interface
// thread: SendToUi runs the call directly on the caller's thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>

namespace fw {

// True on the thread of the QCoreApplication (or when there is none).
bool IsUiThread();

// Runs fn on the user-interface thread and returns when it has run. Runs it
// at once when called there. Exceptions must not leave fn.
void SendToUi(const std::function<void()>& fn);

// SendToUi for a call with a result.
template <class Fn>
auto CallOnUi(Fn&& fn) -> std::invoke_result_t<Fn&> {
    using R = std::invoke_result_t<Fn&>;
    if constexpr (std::is_void_v<R>) {
        SendToUi([&] { fn(); });
    } else {
        R result{};
        SendToUi([&] { result = fn(); });
        return result;
    }
}

// User-interface thread: runs the calls that other threads are waiting for.
void ServeSentCalls();

// User-interface thread: waits until done() is true, serving sent calls
// meanwhile (no other events are processed). timeoutMs < 0 waits for ever.
// Returns done() as last seen. Called on another thread it simply polls.
bool WaitServing(const std::function<bool()>& done, int timeoutMs = -1);

// Locks m; on the user-interface thread the sent calls are served while the
// lock is held by someone else.
void LockServing(std::mutex& m);

// A std::thread that knows when its function has returned, so that the
// user-interface thread can join it while serving the calls it sends.
class CWorkerThread {
public:
    CWorkerThread() = default;
    ~CWorkerThread();                        // joins (serving) if still joinable
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    void Start(std::function<void()> body); // starts a new thread running body
    bool IsRunning() const { return m_running.load(); }
    bool Joinable() const { return m_thread.joinable(); }
    void JoinServing();                      // waits (serving) and joins
    std::thread::id Id() const { return m_thread.get_id(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

}  // namespace fw
