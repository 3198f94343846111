// One open line of the transport: a serial port (direct or through a modem),
// a UDP peer or a TCP connection.
#pragma once

#include "transport/IoWait.h"

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace transport {

struct IoOutcome {
    WaitResult wait = WaitResult::Done;
    std::error_code error;   // set when wait is Done but the operation failed
    size_t transferred = 0;  // bytes written or read, also of a cancelled operation
    bool Ok() const { return wait == WaitResult::Done && !error; }
};

class Line {
public:
    virtual ~Line() = default;

    // "COM1 (/dev/ttyS0)", "UDP 127.0.0.1:5000": names the line in texts.
    virtual std::string Name() const = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    virtual IoOutcome Send(const std::vector<uint8_t>& bytes, Clock::time_point deadline) = 0;
    // Replaces `chunk` with what arrived next: some bytes of a stream, or one
    // datagram from the peer (datagrams of other senders are skipped).
    virtual IoOutcome Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) = 0;
    // Takes whatever arrived outside an exchange.
    virtual std::vector<uint8_t> TakeStaleInput() = 0;

    virtual bool IsDatagram() const { return false; }
    // True when the peer sends nothing but answers to requests and the line
    // neither repeats nor invents bytes (a TCP connection to a meter or
    // converter): between exchanges only the answers of unanswered tries can
    // arrive. A serial line may pick up noise or a modem's result codes; a
    // datagram network may deliver a datagram twice.
    virtual bool InputOnlyAnswers() const { return false; }
    // True for errors after which the line is gone (peer closed, device removed).
    virtual bool IsLineLost(const std::error_code& error) const = 0;
};

}  // namespace transport
