// A Hayes-compatible modem on a serial port: initialisation, dialling, the
// call's data phase and hanging up.
#pragma once

#include "transport/Line.h"
#include "transport/ModemReply.h"
#include "transport/SerialLine.h"

#include <functional>
#include <memory>

namespace transport {

// The outcome of one modem command.
struct ModemAnswer {
    WaitResult wait = WaitResult::Done;
    std::error_code error;
    wire::ModemResult result = wire::ModemResult::None;
    std::string text;  // the result line as the modem sent it
};

// Talks to a modem in command mode over an open serial line.
class ModemCommander {
public:
    explicit ModemCommander(SerialLine& serial) : serial_(serial) {}

    // Sends `command` and waits for a final result until `deadline`.
    ModemAnswer Command(const std::string& command, Clock::time_point deadline);
    // Waits for a final result without sending anything.
    ModemAnswer Await(Clock::time_point deadline);

private:
    SerialLine& serial_;
    wire::ModemReplyScanner scanner_;
};

// A readable name of a modem result for texts ("BUSY", "NO CARRIER", ...).
std::string ModemResultName(wire::ModemResult result, const std::string& text);

class ModemLine : public Line {
public:
    static constexpr std::chrono::milliseconds kGuardTime{1200};
    static constexpr std::chrono::milliseconds kCommandTimeout{5000};

    ModemLine(IoWait& wait, std::unique_ptr<SerialLine> serial);
    ~ModemLine() override;

    struct DialRequest {
        std::string initString;  // already ends in CR LF
        std::string phone;
        bool tone = true;
        int connectTimeoutS = 60;
    };
    // Initialises the modem and dials; `progress` gets the texts to report.
    // On success the call is up.
    WaitResult Dial(const DialRequest& request, std::string& error, std::string& connectText);

    // Ends the call: with `graceful` guard time, +++, guard time, ATH; then
    // DTR drop and the port closed in any case.
    void HangUp(bool graceful);
    bool CallUp() const { return callUp_; }

    std::string Name() const override;
    bool IsOpen() const override { return callUp_ && serial_->IsOpen(); }
    void Close() override { HangUp(false); }
    IoOutcome Send(const std::vector<uint8_t>& bytes, Clock::time_point deadline) override;
    IoOutcome Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) override;
    std::vector<uint8_t> TakeStaleInput() override;
    bool IsLineLost(const std::error_code& error) const override {
        return serial_->IsLineLost(error);
    }

private:
    IoWait& wait_;
    std::unique_ptr<SerialLine> serial_;
    bool callUp_ = false;
};

}  // namespace transport
