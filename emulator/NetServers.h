// The meter on a TCP port (frames on the byte stream, several clients at
// once) and on a UDP port (one frame per datagram).
#pragma once

#include "emulator/Meter.h"
#include "emulator/RequestFramer.h"

#include <asio.hpp>

#include <memory>

namespace emu {

class TcpServer {
public:
    TcpServer(asio::io_context& io, Meter& meter);
    bool Start(const asio::ip::address& bind, uint16_t port, std::string& error);
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

private:
    void Accept();

    Meter& meter_;
    asio::ip::tcp::acceptor acceptor_;
};

class UdpServer {
public:
    UdpServer(asio::io_context& io, Meter& meter);
    bool Start(const asio::ip::address& bind, uint16_t port, std::string& error);
    uint16_t Port() const { return socket_.local_endpoint().port(); }

private:
    void Receive();
    void Answer(const std::vector<uint8_t>& datagram, const asio::ip::udp::endpoint& sender);

    asio::io_context& io_;
    Meter& meter_;
    asio::ip::udp::socket socket_;
    asio::ip::udp::socket foreign_;  // "another device" for the foreign-datagram fault
    std::array<uint8_t, 2048> rx_{};
    asio::ip::udp::endpoint sender_;
};

}  // namespace emu
