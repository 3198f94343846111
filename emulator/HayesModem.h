// A Hayes-compatible modem as the computer sees it on its serial port:
// AT commands with echo and verbal or numeric results, dialling, the data
// phase with the +++ escape and its guard times, hang-up.
#pragma once

#include "emulator/EventLog.h"

#include <asio.hpp>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace emu {

struct ModemOptions {
    int dialMs = 300;                    // from ATD to the result
    std::string dialResult = "CONNECT";  // CONNECT, BUSY, NO CARRIER, NO DIALTONE, NO ANSWER, none
    int connectSpeed = 9600;
    bool errorAll = false;  // every command answers ERROR
    bool silent = false;    // no command is answered
    int guardMs = 1000;     // escape guard time
};

class HayesModem {
public:
    using Clock = std::chrono::steady_clock;
    using Send = std::function<void(const std::vector<uint8_t>&)>;
    using Data = std::function<void(const uint8_t*, size_t, Clock::time_point)>;

    HayesModem(asio::io_context& io, const ModemOptions& options, EventLog& log, Send send,
               Data data);

    void OnBytes(const uint8_t* data, size_t size, Clock::time_point now);
    // The computer dropped DTR or closed the port: the call ends.
    void OnLineClosed();
    // The far end went away: NO CARRIER.
    void DropCall();
    bool Online() const { return state_ == State::Online; }

private:
    enum class State { Command, Dialling, Online, OnlineCommand };
    enum class Result { Ok, Connect, Ring, NoCarrier, Error, NoDialtone, Busy, NoAnswer };

    void CommandByte(uint8_t byte);
    void Execute(const std::string& line);
    void StartDial(const std::string& number);
    void FinishDial();
    void OnlineByte(uint8_t byte, Clock::time_point now);
    void FlushHeldPluses(Clock::time_point now);
    void Reply(Result result);
    void ReplyText(const std::string& text);
    void ResetSettings();

    ModemOptions options_;
    EventLog& log_;
    Send send_;
    Data data_;
    asio::steady_timer dialTimer_;
    asio::steady_timer escapeTimer_;
    State state_ = State::Command;
    bool echo_ = true, verbal_ = true, quiet_ = false;
    std::string commandLine_;
    Clock::time_point lastOnlineByte_{};
    Clock::time_point plusStart_{};
    int heldPluses_ = 0;
};

}  // namespace emu
