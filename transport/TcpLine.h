// A TCP connection carrying frames on the byte stream, as serial-to-Ethernet
// converters do.
#pragma once

#include "transport/Line.h"

#include <asio.hpp>

namespace transport {

class TcpLine : public Line {
public:
    TcpLine(IoWait& wait, asio::ip::address address, uint16_t port);
    ~TcpLine() override;

    // Connects within the deadline; on failure `error` says why.
    WaitResult Open(Clock::time_point deadline, std::string& error);

    std::string Name() const override;
    bool IsOpen() const override { return socket_.is_open(); }
    void Close() override;
    IoOutcome Send(const std::vector<uint8_t>& bytes, Clock::time_point deadline) override;
    IoOutcome Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) override;
    std::vector<uint8_t> TakeStaleInput() override;
    bool InputOnlyAnswers() const override { return true; }
    bool IsLineLost(const std::error_code& error) const override;

private:
    static constexpr size_t kChunkSize = 2048;  // read at most at once

    IoWait& wait_;
    asio::ip::tcp::endpoint peer_;
    asio::ip::tcp::socket socket_;
};

}  // namespace transport
