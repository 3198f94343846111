#include "framework/UiThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>

namespace fw {
namespace {

// One entry of the queue: a posted call (fn, owned here) or a sent one
// (sent, owned by the waiting sender, who watches done).
struct QueuedCall {
    std::function<void()> fn;
    const std::function<void()>* sent = nullptr;
    bool* done = nullptr;
    const void* owner = nullptr;
    int slot = 0;
};

std::mutex g_mutex;
std::condition_variable g_doneCv;  // senders wait here for their call
std::condition_variable g_wakeCv;  // a waiting UI thread wakes here
std::deque<QueuedCall> g_queue;
bool g_serveScheduled = false;  // an event that serves the queue is on its way

constexpr auto kPollStep = std::chrono::milliseconds(1);

void WakeWaiters() {
    std::lock_guard lock(g_mutex);
    g_wakeCv.notify_all();
}

// Caller holds g_mutex. True when the caller must post the event that
// serves the queue (after unlocking); one event serves all queued until it runs.
bool NeedsServingEvent() {
    g_wakeCv.notify_all();
    if (g_serveScheduled) return false;
    g_serveScheduled = true;
    return true;
}

// Receives the event that serves the queue, on the user-interface thread.
// A plain event (not a queued functor): Qt itself deletes it, so nothing
// made on the posting thread is freed by our code on the other.
class CQueueServer : public QObject {
public:
    static constexpr QEvent::Type kServeEvent = QEvent::User;

protected:
    bool event(QEvent* e) override {
        if (e->type() != kServeEvent) return QObject::event(e);
        {
            std::lock_guard lock(g_mutex);
            g_serveScheduled = false;
        }
        ServeSentCalls();
        return true;
    }
};

void PostServingEvent(QCoreApplication* app) {
    static std::mutex serverMutex;
    static QCoreApplication* serverApp = nullptr;
    static CQueueServer* server = nullptr;
    {
        std::lock_guard lock(serverMutex);
        if (serverApp != app) {  // one server per application object, kept for its life
            server = new CQueueServer;
            server->moveToThread(app->thread());
            serverApp = app;
        }
    }
    QCoreApplication::postEvent(server, new QEvent(CQueueServer::kServeEvent));
}

// Caller holds g_mutex: a newer call for owner and slot takes the place of
// one still queued, unless a waiting call came after that one.
bool ReplaceQueued(const void* owner, int slot, std::function<void()>& fn) {
    for (auto it = g_queue.rbegin(); it != g_queue.rend(); ++it) {
        if (it->sent) return false;
        if (it->owner == owner && it->slot == slot) {
            it->fn = std::move(fn);
            return true;
        }
    }
    return false;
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
    bool done = false;
    std::unique_lock lock(g_mutex);
    QueuedCall call;
    call.sent = &fn;
    call.done = &done;
    g_queue.push_back(std::move(call));
    // The event loop serves it; a UI thread inside WaitServing serves it too.
    if (NeedsServingEvent()) {
        lock.unlock();
        PostServingEvent(app);
        lock.lock();
    }
    g_doneCv.wait(lock, [&] { return done; });
}

namespace {

void Enqueue(QCoreApplication* app, const void* owner, std::function<void()> fn, int slot) {
    bool post = false;
    {
        std::lock_guard lock(g_mutex);
        if (slot != 0 && ReplaceQueued(owner, slot, fn)) return;
        QueuedCall call;
        call.fn = std::move(fn);
        call.owner = owner;
        call.slot = slot;
        g_queue.push_back(std::move(call));
        post = NeedsServingEvent();
    }
    if (post) PostServingEvent(app);
}

}  // namespace

void PostToUi(const void* owner, std::function<void()> fn, int slot) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    Enqueue(app, owner, std::move(fn), slot);
}

void QueueOnUi(const void* owner, std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    Enqueue(app, owner, std::move(fn), 0);
}

void DropQueuedCalls(const void* owner) {
    if (!owner) return;
    std::lock_guard lock(g_mutex);
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                                 [&](const QueuedCall& c) { return !c.sent && c.owner == owner; }),
                  g_queue.end());
}

void ServeSentCalls() {
    if (!IsUiThread()) return;
    for (;;) {
        QueuedCall call;
        {
            std::lock_guard lock(g_mutex);
            if (g_queue.empty()) return;
            call = std::move(g_queue.front());
            g_queue.pop_front();
        }
        if (!call.sent) {
            call.fn();
            continue;
        }
        (*call.sent)();
        std::lock_guard lock(g_mutex);
        *call.done = true;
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
    if (m_thread.get_id() == std::this_thread::get_id()) return;  // never join oneself
    WaitServing([this] { return !m_running.load(); });
    m_thread.join();
}

}  // namespace fw
