// One frame per datagram to a fixed peer; datagrams of other senders are ignored.
#pragma once

#include "transport/Line.h"

#include <asio.hpp>

namespace transport {

class UdpLine : public Line {
public:
    UdpLine(IoWait& wait, asio::ip::address address, uint16_t port);
    ~UdpLine() override;

    // Success means only that the local socket is ready: connecting UDP sends nothing, so an
    // absent peer goes unnoticed here.
    bool Open(std::string& error);

    std::string Name() const override;
    bool IsOpen() const override { return socket_.is_open(); }
    void Close() override;
    IoOutcome Send(const std::vector<uint8_t>& bytes, Clock::time_point deadline) override;
    IoOutcome Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) override;
    std::vector<uint8_t> TakeStaleInput() override;
    // Not only answers: a datagram network may deliver a datagram twice or
    // late, so a copy of an answer can arrive after its exchange ended and
    // is looked for before every try.
    bool IsDatagram() const override { return true; }
    bool IsLineLost(const std::error_code& error) const override;

private:
    static constexpr size_t kDatagramSize = 2048;  // the longest datagram taken

    // Held by reference, so it must outlive this line; socket_ also runs on its io_context.
    IoWait& wait_;
    // Fixed at construction; Receive compares each sender with it.
    asio::ip::udp::endpoint peer_;
    asio::ip::udp::socket socket_;
};

}  // namespace transport
