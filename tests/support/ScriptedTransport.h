// An in-process ITransport for engine and window tests. It records every
// Connect block, every request body with its address and options, and the
// order of all calls; it answers from a queue of scripted replies, then from
// a responder (e.g. a ScriptedMeter), and fails when neither has an answer.
// Thread-safe: the engine's worker calls it while the test thread reads.
#pragma once

#include "abi/ITransport.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// One request as the engine handed it to Exchange.
struct RecordedExchange {
    std::vector<uint8_t> body;
    int32_t address = 0;
    int32_t attempts = 0;
    int32_t pauseMs = 0;
    int32_t answerCapacity = 0;
    std::array<int32_t, 4> reserved1{};
    std::array<int32_t, 4> reserved2{};
};

// One Connect block with copies of its two texts (the pointers are not kept).
struct RecordedConnect {
    ConnectParams params{};
    std::string text1;
    std::string text2;
    bool events = false;  // the block carried an events pointer
};

// A notification the transport sends through ITransportEvents::OnMessage.
struct ScriptedMessage {
    std::string text;
    uint32_t kind = kMsgLinkState;
    int32_t value = 0;
};

// The outcome of one Exchange.
struct ScriptedReply {
    int32_t status = 0;           // 0: success, the answer is handed back
    std::vector<uint8_t> answer;  // ADDR CMD B2 DATA, without the CRC
    std::string errorText;        // GetErrorText after a failure
    bool waitForAbort = false;    // blocks until Abort, then fails with errorText
    int abortsToEnd = 1;  // with waitForAbort: the aborts since the exchange began that end it
    int32_t reportedLength = -1;             // >= 0: the length reported instead of answer.size()
    std::optional<ScriptedMessage> message;  // sent before returning

    static ScriptedReply Answer(std::vector<uint8_t> bytes);
    static ScriptedReply Failure(std::string text);
    static ScriptedReply BlockUntilAbort(std::string text = "Обмен прерван");
};

// The outcome of Connect, Close or Abort.
struct ScriptedStatus {
    ScriptedStatus() = default;
    ScriptedStatus(int32_t result, std::string text = "")
        : status(result), errorText(std::move(text)) {}

    int32_t status = 0;
    std::string errorText;
    std::optional<ScriptedMessage> message;  // sent (on success or failure) before returning
    std::function<void()> during;            // run inside the call (e.g. a stop command)
};

// Locks as the real transport does: Connect, Close and Exchange hold one
// operation lock for their whole run, notifications included; Abort does not
// take it. So a caller that waits for the window under a notification
// deadlocks here just as it would with the real library.
class ScriptedTransport : public ITransport {
public:
    // True while the calling thread is inside Connect, Close or Exchange of
    // any scripted transport (the engine must show no message box then).
    static bool InOperationOnThisThread();

    using Responder = std::function<ScriptedReply(const RecordedExchange&)>;

    // ---- scripting
    void QueueReply(ScriptedReply reply);
    void QueueAnswer(std::vector<uint8_t> answer);
    void QueueFailure(std::string errorText);
    void SetResponder(Responder responder);    // used when the queue is empty
    void QueueConnect(ScriptedStatus result);  // default: success
    void SetClose(ScriptedStatus result);      // every Close from now on
    void SetAbort(ScriptedStatus result);      // every Abort from now on
    // OnActivity1 for each request sent, OnActivity2 for each answer received,
    // through the events of the last Connect or those given here.
    void SetNotifyActivity(bool notify);
    void SetEvents(ITransportEvents* events);

    // ---- records
    std::vector<RecordedExchange> Exchanges() const;
    std::size_t ExchangeCount() const;
    std::vector<std::vector<uint8_t>> Bodies() const;
    std::vector<RecordedConnect> Connects() const;
    // "Connect", "Close", "Abort", "Exchange", "Release", in call order.
    std::vector<std::string> Calls() const;
    int Count(const std::string& call) const;
    bool Released() const;
    void ClearRecords();

    // ---- waiting (no sleeps in tests): true when reached before the timeout
    bool WaitForExchanges(std::size_t count,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    bool WaitUntilBlocked(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // Until a caller waits for the operation lock (e.g. Close while an
    // exchange runs).
    bool WaitForOperationWaiter(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // ---- ITransport
    int32_t Reserved0() override { return 0; }
    int32_t Reserved1() override { return 0; }
    void Release() override;  // records only: the test owns the object
    int32_t Connect(ConnectParams params) override;
    int32_t Close() override;
    int32_t Abort() override;
    const char* GetErrorText() override;
    int32_t Exchange(ExchangeParams params) override;

private:
    int32_t Finish(const ScriptedStatus& result, std::unique_lock<std::mutex>& lock);
    void Notify(const std::optional<ScriptedMessage>& message, std::unique_lock<std::mutex>& lock);

    class Operation;            // holds operation_ and marks the thread
    std::mutex operation_;      // Connect, Close and Exchange never overlap
    mutable std::mutex mutex_;  // the script and the records
    mutable std::condition_variable changed_;
    std::deque<ScriptedReply> replies_;
    Responder responder_;
    std::deque<ScriptedStatus> connects_;
    ScriptedStatus close_;
    ScriptedStatus abort_;
    bool notifyActivity_ = false;
    ITransportEvents* events_ = nullptr;

    std::vector<RecordedExchange> exchanges_;
    std::vector<RecordedConnect> connectRecords_;
    std::vector<std::string> calls_;
    bool released_ = false;
    int abortCount_ = 0;
    int operationWaiters_ = 0;
    bool blocked_ = false;
    bool aborted_ = false;
    std::string errorText_;
};

}  // namespace test_support
