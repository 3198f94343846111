// The thread rule of the windows: the user-interface thread owns every
// widget. Another thread reaches a widget only through the call queue of the
// user-interface thread:
//  - PostToUi queues a call that returns nothing and goes on at once, as a
//    timer started from another thread does on Windows; a newer call for the
//    same owner and slot (a control's text) replaces one still queued;
//  - SendToUi / CallOnUi queue a call and wait until it has run, after every
//    call queued before it, as a window message sent from another thread
//    would.
// Every control, dialog, timer and message-box operation of the framework
// does this by itself (the ones that return nothing are queued), so a worker
// simply calls them.
//
// A wait of the user-interface thread for a worker must keep serving those
// calls, or both threads would wait for each other: use WaitServing,
// LockServing or CWorkerThread::JoinServing instead of a bare join, lock or
// sleep whenever the worker might be sending at the time.
//
// Without a QCoreApplication (engine tests) there is no user-interface
// thread: every call runs directly on the caller's thread.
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

// Queues fn for the user-interface thread and returns at once; runs it at
// once when called there. owner is the object fn works on: DropQueuedCalls
// (its destructor) removes the calls still queued for it. A call with a
// non-zero slot replaces, in its place in the queue, a call for the same
// owner and slot that has not run yet (a newer text for the same control),
// unless a waiting call has been queued since.
void PostToUi(const void* owner, std::function<void()> fn, int slot = 0);

// PostToUi that queues fn also when called on the user-interface thread:
// it runs when that thread next serves its queue, before whatever is queued
// after it. A command that hands the worker a job queues its own screen work
// this way first, so that the worker starts while the window does it, and
// the screen still changes in the order the calls were made.
void QueueOnUi(const void* owner, std::function<void()> fn);

// User-interface thread: forgets the queued calls of owner (it is going away).
void DropQueuedCalls(const void* owner);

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

// User-interface thread: runs the queued calls, in order.
void ServeSentCalls();

// User-interface thread: waits until done() is true, serving queued calls
// meanwhile (no other events are processed). timeoutMs < 0 waits for ever.
// Returns done() as last seen. Called on another thread it simply polls.
bool WaitServing(const std::function<bool()>& done, int timeoutMs = -1);

// Locks m; on the user-interface thread the queued calls are served while
// the lock is held by someone else.
void LockServing(std::mutex& m);

// A std::thread that knows when its function has returned, so that the
// user-interface thread can join it while serving the calls it sends.
class CWorkerThread {
public:
    CWorkerThread() = default;
    ~CWorkerThread();  // joins (serving) if still joinable
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    void Start(std::function<void()> body);  // starts a new thread running body
    bool IsRunning() const { return m_running.load(); }
    bool Joinable() const { return m_thread.joinable(); }
    void JoinServing();  // waits (serving) and joins
    std::thread::id Id() const { return m_thread.get_id(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

}  // namespace fw
