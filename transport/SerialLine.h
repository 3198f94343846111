// A serial port: 8 data bits, no parity, 1 stop bit, no flow control.
#pragma once

#include "transport/Line.h"

#include <asio.hpp>

namespace transport {

class SerialLine : public Line {
public:
    SerialLine(IoWait& wait, int comNumber, std::string path);
    ~SerialLine() override;

    // Opens the port at `speed`; on failure `error` says why in Russian.
    bool Open(int speed, std::string& error);

    std::string Name() const override;
    bool IsOpen() const override { return port_.is_open(); }
    void Close() override;
    IoOutcome Send(const std::vector<uint8_t>& bytes, Clock::time_point deadline) override;
    IoOutcome Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) override;
    std::vector<uint8_t> TakeStaleInput() override;
    bool IsLineLost(const std::error_code& error) const override;

    // Modem control line; ignored where the device has none (a pty).
    void SetDtr(bool on);
    const std::string& Path() const { return path_; }

private:
    // Raw bytes both ways (no echo, no translation), DTR on, stale input flushed.
    void MakeRaw();

    IoWait& wait_;
    int comNumber_;
    std::string path_;
    asio::serial_port port_;
};

}  // namespace transport
