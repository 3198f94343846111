// The meter on a serial device or on a pty it creates (a COM port on Windows), optionally behind a
// Hayes modem, optionally pacing its bytes at the line speed.
#pragma once

#include "emulator/HayesModem.h"
#include "emulator/Meter.h"
#include "emulator/RequestFramer.h"
#include "emulator/SerialDevice.h"

#include <asio.hpp>

#include <deque>
#include <memory>
#include <string>

namespace emu {

struct SerialOptions {
    std::string path;  // empty: create a pty
    bool modem = false;
    ModemOptions modemOptions;
    bool pace = false;
    int baud = 9600;
};

class SerialServer {
public:
    SerialServer(asio::io_context& io, Meter& meter, const SerialOptions& options);
    ~SerialServer();

    // Opens the device or creates the pty; `shownPath` is the path to give to clients.
    bool Start(std::string& error, std::string& shownPath);

private:
    void Read();
    void OnRead(const std::error_code& error, size_t size);
    void PollClosed();
    // Writes what the line takes now: the count, kWouldBlock, or another
    // negative number when the line failed.
    static constexpr long kWouldBlock = -2;
    long WriteSome(const uint8_t* data, size_t size);
    void OnLineData(const uint8_t* data, size_t size, Clock::time_point now);
    void OnMeterBytes(const uint8_t* data, size_t size, Clock::time_point now);
    void Queue(const std::vector<uint8_t>& bytes, Clock::time_point notBefore);
    void Pump();
    std::chrono::nanoseconds ByteTime() const;

    Meter& meter_;
    SerialOptions options_;
    int fd_ = -1;
    bool ownPty_ = false;
    SerialDevice line_;
    asio::steady_timer pollTimer_;
    asio::steady_timer txTimer_;
    std::array<uint8_t, 1024> rx_{};
    RequestFramer framer_;
    std::unique_ptr<HayesModem> modem_;
    int answersThisCall_ = 0;
    struct Pending {
        std::vector<uint8_t> bytes;
        Clock::time_point notBefore;
    };
    std::deque<Pending> tx_;
    Clock::time_point nextByteAt_{};
    bool pumping_ = false;
};

}  // namespace emu
