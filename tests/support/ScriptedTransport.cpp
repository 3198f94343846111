/*
 * Plays back scripted results for transport calls and records what the caller asked for. Connect,
 * Close and Exchange first take operation_ through an Operation object and then mutex_, which
 * guards the script and the records; Abort takes mutex_ alone, so it can reach an Exchange that is
 * blocked. Callbacks, responders and the during hooks run with mutex_ released but with operation_
 * still held if the call took it. Waiting tests and a blocked Exchange share the condition
 * variable changed_, and each rechecks its own condition when woken.
 */
#include "tests/support/ScriptedTransport.h"

#include <algorithm>
#include <cstring>

namespace test_support {

namespace {
// A count, not a flag, because a callback may enter a second transport on the same thread: the
// count goes to 2, and leaving the inner call must not clear the mark.
thread_local int t_operations = 0;
}

class ScriptedTransport::Operation {
public:
    explicit Operation(ScriptedTransport& transport) : transport_(transport) {
        {
            // The caller is counted before it waits for operation_, so a Close held up by a
            // blocked Exchange shows as a waiter. mutex_ is let go before that wait; holding it
            // would keep the running call from finishing.
            std::lock_guard lock(transport_.mutex_);
            ++transport_.operationWaiters_;
        }
        transport_.changed_.notify_all();
        transport_.operation_.lock();
        {
            std::lock_guard lock(transport_.mutex_);
            --transport_.operationWaiters_;
        }
        ++t_operations;
    }
    ~Operation() {
        --t_operations;
        transport_.operation_.unlock();
    }

private:
    ScriptedTransport& transport_;
};

bool ScriptedTransport::InOperationOnThisThread() { return t_operations > 0; }

ScriptedReply ScriptedReply::Answer(std::vector<uint8_t> bytes) {
    ScriptedReply reply;
    reply.answer = std::move(bytes);
    return reply;
}

ScriptedReply ScriptedReply::Failure(std::string text) {
    ScriptedReply reply;
    reply.status = 1;
    reply.errorText = std::move(text);
    return reply;
}

// Built on Failure, so the status is already 1 when the abort ends the wait.
ScriptedReply ScriptedReply::BlockUntilAbort(std::string text) {
    ScriptedReply reply = Failure(std::move(text));
    reply.waitForAbort = true;
    return reply;
}

void ScriptedTransport::QueueReply(ScriptedReply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
}

void ScriptedTransport::QueueAnswer(std::vector<uint8_t> answer) {
    QueueReply(ScriptedReply::Answer(std::move(answer)));
}

void ScriptedTransport::QueueFailure(std::string errorText) {
    QueueReply(ScriptedReply::Failure(std::move(errorText)));
}

void ScriptedTransport::SetResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

void ScriptedTransport::QueueConnect(ScriptedStatus result) {
    std::lock_guard lock(mutex_);
    connects_.push_back(std::move(result));
}

void ScriptedTransport::SetClose(ScriptedStatus result) {
    std::lock_guard lock(mutex_);
    close_ = std::move(result);
}

void ScriptedTransport::SetAbort(ScriptedStatus result) {
    std::lock_guard lock(mutex_);
    abort_ = std::move(result);
}

void ScriptedTransport::SetNotifyActivity(bool notify) {
    std::lock_guard lock(mutex_);
    notifyActivity_ = notify;
}

// The pointer is not owned and must stay valid while calls can notify. A later Connect with its
// own events replaces it.
void ScriptedTransport::SetEvents(ITransportEvents* events) {
    std::lock_guard lock(mutex_);
    events_ = events;
}

std::vector<RecordedExchange> ScriptedTransport::Exchanges() const {
    std::lock_guard lock(mutex_);
    return exchanges_;
}

std::size_t ScriptedTransport::ExchangeCount() const {
    std::lock_guard lock(mutex_);
    return exchanges_.size();
}

std::vector<std::vector<uint8_t>> ScriptedTransport::Bodies() const {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<uint8_t>> bodies;
    for (const auto& e : exchanges_) bodies.push_back(e.body);
    return bodies;
}

std::vector<RecordedConnect> ScriptedTransport::Connects() const {
    std::lock_guard lock(mutex_);
    return connectRecords_;
}

std::vector<std::string> ScriptedTransport::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

int ScriptedTransport::Count(const std::string& call) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

bool ScriptedTransport::Released() const {
    std::lock_guard lock(mutex_);
    return released_;
}

// Clears the records only: queued replies, the released mark and the abort count stay.
// WaitForExchanges counts from zero again afterwards.
void ScriptedTransport::ClearRecords() {
    std::lock_guard lock(mutex_);
    exchanges_.clear();
    connectRecords_.clear();
    calls_.clear();
}

// Returns at once if the count is already reached; otherwise the result is the condition's value
// when the time runs out.
bool ScriptedTransport::WaitForExchanges(std::size_t count,
                                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return exchanges_.size() >= count; });
}

bool ScriptedTransport::WaitForOperationWaiter(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return operationWaiters_ > 0; });
}

bool ScriptedTransport::WaitUntilBlocked(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return blocked_; });
}

void ScriptedTransport::Release() {
    std::lock_guard lock(mutex_);
    calls_.push_back("Release");
    released_ = true;
}

// Sends a notification without the script's lock (the operation lock stays
// held, as in the real transport): the engine may call back.
void ScriptedTransport::Notify(const std::optional<ScriptedMessage>& message,
                               std::unique_lock<std::mutex>& lock) {
    // Expects lock to be held and returns with it held. The pointer and message are copied first,
    // since the script may change while the lock is open; the text passed on is valid only during
    // the callback.
    if (!message || !events_) return;
    ITransportEvents* events = events_;
    const ScriptedMessage copy = *message;
    lock.unlock();
    events->OnMessage(copy.text.c_str(), copy.kind, copy.value);
    lock.lock();
}

int32_t ScriptedTransport::Finish(const ScriptedStatus& result,
                                  std::unique_lock<std::mutex>& lock) {
    // The hook runs first and still sees the old error text. The new text is set before the
    // message goes out, so a receiver that calls GetErrorText gets it.
    if (result.during) {
        lock.unlock();
        result.during();
        lock.lock();
    }
    errorText_ = result.errorText;
    Notify(result.message, lock);
    return result.status;
}

int32_t ScriptedTransport::Connect(ConnectParams params) {
    // Declared before lock so that it is destroyed after it: mutex_ is released first, operation_
    // last.
    Operation operation(*this);
    std::unique_lock lock(mutex_);
    calls_.push_back("Connect");
    RecordedConnect record;
    record.params = params;
    // Reads at most 260 characters, so a text that fills its buffer needs no terminator. Null
    // becomes an empty string.
    record.text1 = params.text1 ? std::string(params.text1, strnlen(params.text1, 260)) : "";
    record.text2 = params.text2 ? std::string(params.text2, strnlen(params.text2, 260)) : "";
    record.events = params.events != nullptr;
    record.params.text1 = nullptr;
    record.params.text2 = nullptr;
    connectRecords_.push_back(record);
    if (params.events) events_ = params.events;
    ScriptedStatus result;
    if (!connects_.empty()) {
        result = connects_.front();
        connects_.pop_front();
    }
    const int32_t status = Finish(result, lock);
    changed_.notify_all();
    return status;
}

int32_t ScriptedTransport::Close() {
    Operation operation(*this);
    std::unique_lock lock(mutex_);
    calls_.push_back("Close");
    // Copied because Finish may release the lock, and SetClose could then replace close_.
    const ScriptedStatus result = close_;
    return Finish(result, lock);
}

int32_t ScriptedTransport::Abort() {
    std::unique_lock lock(mutex_);
    calls_.push_back("Abort");
    const ScriptedStatus result = abort_;
    // Only a successful abort is counted, so one scripted to fail leaves a blocked Exchange
    // waiting.
    if (result.status == 0) {
        aborted_ = true;
        ++abortCount_;
    }
    changed_.notify_all();
    // As the real transport: a successful Abort (from any thread) leaves the
    // error text of the call in progress alone.
    if (result.status == 0 && !result.during && !result.message) return 0;
    return Finish(result, lock);
}

// The pointer refers to errorText_ itself and holds only until a later call sets a new text.
const char* ScriptedTransport::GetErrorText() {
    std::lock_guard lock(mutex_);
    return errorText_.c_str();
}

int32_t ScriptedTransport::Exchange(ExchangeParams params) {
    Operation operation(*this);
    std::unique_lock lock(mutex_);
    calls_.push_back("Exchange");
    aborted_ = false;  // an abort with nothing running changes nothing
    // Only aborts after this point count. With abortCount_ at 3 here and abortsToEnd 2, the wait
    // below ends when the count reaches 5.
    const int abortsAtStart = abortCount_;
    RecordedExchange record;
    if (params.request && params.requestLength > 0)
        record.body.assign(params.request, params.request + params.requestLength);
    record.address = params.address;
    record.attempts = params.attempts;
    record.pauseMs = params.pauseMs;
    record.answerCapacity = params.answerCapacity;
    std::copy(std::begin(params.reserved1), std::end(params.reserved1), record.reserved1.begin());
    std::copy(std::begin(params.reserved2), std::end(params.reserved2), record.reserved2.begin());
    exchanges_.push_back(record);

    ITransportEvents* events = notifyActivity_ ? events_ : nullptr;
    if (events) {
        lock.unlock();
        events->OnActivity1(0, 0);
        lock.lock();
    }

    ScriptedReply reply;
    // Queued replies go first; the responder is asked only when the queue is empty.
    if (!replies_.empty()) {
        reply = std::move(replies_.front());
        replies_.pop_front();
    } else if (responder_) {
        // Called through a copy and without the lock, so the responder may use the scripting and
        // record methods, or even be replaced, while it runs.
        Responder responder = responder_;
        lock.unlock();
        reply = responder(record);
        lock.lock();
    } else {
        reply = ScriptedReply::Failure("Нет ответа в сценарии (тайм-аут)");
    }
    changed_.notify_all();

    if (reply.waitForAbort) {
        blocked_ = true;
        changed_.notify_all();
        // The wait has no time limit, but it releases mutex_ so that Abort can get in. An abort
        // that came while the responder ran already counts.
        changed_.wait(lock, [&] { return abortCount_ - abortsAtStart >= reply.abortsToEnd; });
        blocked_ = false;
        aborted_ = false;
    }
    errorText_ = reply.errorText;
    if (reply.status == 0) {
        const std::size_t size = reply.answer.size();
        // A 9-byte answer for a capacity of 8 returns 1 with nothing copied, and neither
        // OnActivity2 nor the scripted message is sent.
        if (static_cast<int64_t>(size) > params.answerCapacity) {
            errorText_ = "Ответ не помещается в буфер";
            return 1;
        }
        if (params.answer && size > 0) std::memcpy(params.answer, reply.answer.data(), size);
        // Only the reported length changes: a 5-byte answer with reportedLength 3 still copies 5
        // bytes.
        if (params.answerLength)
            *params.answerLength =
                reply.reportedLength >= 0 ? reply.reportedLength : static_cast<int32_t>(size);
        if (events) {
            lock.unlock();
            events->OnActivity2(0, 0);
            lock.lock();
        }
    }
    Notify(reply.message, lock);
    return reply.status;
}

}  // namespace test_support
