// The exchange log of the engine: every request with its answer, timing and
// tries, and the line's events, in a bounded ring (LogRing) and, when a file
// is set, in the crash-safe file log (FileLog); successful polls of the
// converter code also feed the flow trend (FlowTrend). Qt-free; the windows
// only read it.
//
// The engine calls BeginExchange, EndRoundTrip and AddExchange around each
// transport Exchange on its worker thread; transport messages may come from
// any thread.
#pragma once

#include "exlog/FileLog.h"
#include "exlog/FlowTrend.h"
#include "exlog/LogRing.h"
#include "params/DeviceValues.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace exlog {

// What the engine knows of one exchange once its answer is analysed.
struct ExchangeFacts {
    std::string line;
    int address = 0;
    bool write = false;
    uint16_t parameter = 0;
    std::string request;  // the body's bytes
    std::string answer;   // the bytes delivered, none when the transport failed
    bool failed = false;
    std::string result;                            // kResultOk, or the error
    const params::DeviceValues* values = nullptr;  // after the analysis
};

// The value as the main window shows it; set by the window side.
using ValueTextFn = std::function<std::string(const params::DeviceValues&, uint16_t parameter)>;
using ProblemFn = std::function<void(const std::string&)>;

class ExchangeLog {
public:
    explicit ExchangeLog(std::size_t capacity = LogRing::kDefaultCapacity,
                         std::size_t trendCapacity = FlowTrend::kDefaultCapacity);

    // ---- around each exchange (worker thread)
    void BeginExchange();
    // The answer (or the failure) is back: the round trip ends here, before
    // the analysis, which may wait for a message box.
    void EndRoundTrip();
    // The row of the exchange begun last; nothing when none was begun.
    void AddExchange(const ExchangeFacts& facts);

    // ---- transport messages (any thread)
    // A progress message (kind 0) inside an exchange announces a further
    // try, with its number as the value: taken as the tries so far, and true.
    // Any other message becomes an event row of the line, and false.
    bool OnTransportMessage(const std::string& text, uint32_t kind, int32_t value,
                            const std::string& line);

    // ---- settings
    // "Settings\Log" "File": empty for none.
    void SetFilePath(const std::string& path);
    void SetFileLimits(const FileLogLimits& limits) { file_.SetLimits(limits); }
    std::string FilePath() const { return file_.Path(); }
    void SetValueText(ValueTextFn valueText);
    // Called once, on the thread that wrote, when the file log fails.
    void SetProblemReport(ProblemFn report);

    LogRing& Rows() { return rows_; }
    const LogRing& Rows() const { return rows_; }
    FlowTrend& Trend() { return trend_; }
    const FlowTrend& Trend() const { return trend_; }

private:
    void Add(const LogRow& row);

    LogRing rows_;
    FlowTrend trend_;
    FileLog file_;

    // The exchange in progress (worker), and the number of its last try
    // (any thread).
    std::atomic<bool> inExchange_{false};
    std::atomic<int> lastTry_{1};
    bool begun_ = false;
    LogRow exchangeRow_;  // the last exchange's row (worker)
    int64_t startUs_ = 0;
    std::chrono::steady_clock::time_point started_{};
    double rttMs_ = 0;

    mutable std::mutex settingsLock_;
    ValueTextFn valueText_;
    ProblemFn problemReport_;
};

}  // namespace exlog
