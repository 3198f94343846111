#include "framework/UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>

namespace fw {
namespace {

struct SentCall {
    const std::function<void()>* fn;
    bool done = false;
};

std::mutex g_mutex;
std::condition_variable g_doneCv;    // senders wait here for their call
std::condition_variable g_wakeCv;    // a waiting UI thread wakes here
std::deque<SentCall*> g_queue;

constexpr auto kPollStep = std::chrono::milliseconds(1);

void WakeWaiters() {
    std::lock_guard lock(g_mutex);
    g_wakeCv.notify_all();
}

}  // namespace

bool IsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void SendToUi(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    SentCall call{&fn};
    {
        std::lock_guard lock(g_mutex);
        g_queue.push_back(&call);
        g_wakeCv.notify_all();
    }
    // The event loop serves it; a UI thread inside WaitServing serves it too.
    QMetaObject::invokeMethod(app, [] { ServeSentCalls(); }, Qt::QueuedConnection);
    std::unique_lock lock(g_mutex);
    g_doneCv.wait(lock, [&] { return call.done; });
}

void ServeSentCalls() {
    if (!IsUiThread()) return;
    for (;;) {
        SentCall* call = nullptr;
        {
            std::lock_guard lock(g_mutex);
            if (g_queue.empty()) return;
            call = g_queue.front();
            g_queue.pop_front();
        }
        (*call->fn)();
        std::lock_guard lock(g_mutex);
        call->done = true;
        g_doneCv.notify_all();
    }
}

bool WaitServing(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool ui = IsUiThread();
    for (;;) {
        if (ui) ServeSentCalls();
        if (done()) return true;
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) return done();
        std::unique_lock lock(g_mutex);
        g_wakeCv.wait_for(lock, kPollStep, [&] { return ui && !g_queue.empty(); });
    }
}

void LockServing(std::mutex& m) {
    if (!IsUiThread()) {
        m.lock();
        return;
    }
    WaitServing([&] { return m.try_lock(); });
}

CWorkerThread::~CWorkerThread() {
    if (m_thread.joinable()) JoinServing();
}

void CWorkerThread::Start(std::function<void()> body) {
    if (m_thread.joinable()) JoinServing();
    m_running = true;
    m_thread = std::thread([this, body = std::move(body)] {
        body();
        m_running = false;
        WakeWaiters();
    });
}

void CWorkerThread::JoinServing() {
    if (!m_thread.joinable()) return;
    if (m_thread.get_id() == std::this_thread::get_id()) return;   // never join oneself
    WaitServing([this] { return !m_running.load(); });
    m_thread.join();
}

}  // namespace fw
