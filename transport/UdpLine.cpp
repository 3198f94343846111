#include "transport/UdpLine.h"

#include "transport/SystemText.h"

namespace transport {

UdpLine::UdpLine(IoWait& wait, asio::ip::address address, uint16_t port)
    : wait_(wait), peer_(address, port), socket_(wait.Io()) {}

UdpLine::~UdpLine() { Close(); }

std::string UdpLine::Name() const {
    return "UDP " + peer_.address().to_string() + ":" + std::to_string(peer_.port());
}

bool UdpLine::Open(std::string& error) {
    std::error_code ec;
    socket_.open(peer_.protocol(), ec);
    // Connected: the kernel then delivers only the peer's datagrams.
    if (!ec) socket_.connect(peer_, ec);
    if (!ec) socket_.non_blocking(true, ec);  // Send tries at once, never blocks
    if (ec) {
        error = "Не удалось открыть линию " + Name() + ": " + wire::SystemReason(ec.value());
        Close();
        return false;
    }
    return true;
}

void UdpLine::Close() {
    if (socket_.is_open()) {
        std::error_code ignored;
        socket_.close(ignored);
    }
}

IoOutcome UdpLine::Send(const std::vector<uint8_t>& bytes, Clock::time_point deadline) {
    IoOutcome out;
    // A datagram is nearly always taken at once: one system call; a full
    // buffer makes it wait as any operation does.
    std::error_code ec;
    const size_t sent = socket_.send(asio::buffer(bytes), 0, ec);
    if (!ec) {
        out.transferred = sent;
        return out;
    }
    if (ec != asio::error::would_block) {
        out.error = ec;
        return out;
    }
    size_t n = 0;
    out.wait = wait_.Run([&](auto handler) { socket_.async_send(asio::buffer(bytes), handler); },
                         [&] {
                             std::error_code ignored;
                             socket_.cancel(ignored);
                         },
                         deadline, out.error, n);
    out.transferred = n;
    return out;
}

std::vector<uint8_t> UdpLine::TakeStaleInput() {
    std::vector<uint8_t> stale;
    if (!socket_.is_open()) return stale;
    // A pending error (port unreachable from an earlier datagram) belongs to the past too.
    std::error_code ec;
    asio::detail::socket_option::integer<ASIO_OS_DEF(SOL_SOCKET), SO_ERROR> pending;
    socket_.get_option(pending, ec);
    while (socket_.available(ec) > 0 && !ec) {
        std::vector<uint8_t> datagram(socket_.available(ec));
        const size_t n = socket_.receive(asio::buffer(datagram), 0, ec);
        if (ec) break;
        stale.insert(stale.end(), datagram.begin(), datagram.begin() + static_cast<long>(n));
    }
    return stale;
}

// Only a closed or invalid descriptor counts as loss. A refused datagram doesn't, since the socket
// remains usable.
bool UdpLine::IsLineLost(const std::error_code& error) const {
    return error == asio::error::bad_descriptor;
}

}  // namespace transport
