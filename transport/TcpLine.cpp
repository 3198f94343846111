#include "transport/TcpLine.h"

#include "transport/SystemText.h"

namespace transport {

TcpLine::TcpLine(IoWait& wait, asio::ip::address address, uint16_t port)
    : wait_(wait), peer_(address, port), socket_(wait.Io()) {}

TcpLine::~TcpLine() { Close(); }

std::string TcpLine::Name() const {
    return "TCP " + peer_.address().to_string() + ":" + std::to_string(peer_.port());
}

WaitResult TcpLine::Open(Clock::time_point deadline, std::string& error) {
    std::error_code ec;
    size_t unused = 0;
    const WaitResult result = wait_.Run(
        [&](auto handler) {
            socket_.async_connect(peer_,
                                  [handler](const std::error_code& e) mutable { handler(e, 0); });
        },
        [&] {
            std::error_code ignored;
            socket_.close(ignored);
        },
        deadline, ec, unused);
    if (result == WaitResult::TimedOut) {
        error = "Не удалось подключиться к " + Name() + ": истёк тайм-аут соединения";
    } else if (result == WaitResult::Aborted) {
        error = "Подключение к " + Name() + " прервано";
    } else if (ec) {
        error = "Не удалось подключиться к " + Name() + ": " + wire::SystemReason(ec.value());
    } else {
        socket_.set_option(asio::ip::tcp::no_delay(true), ec);
        socket_.non_blocking(true, ec);  // Send tries at once, never blocks
        return WaitResult::Done;
    }
    Close();
    return result == WaitResult::Done ? WaitResult::TimedOut : result;
}

void TcpLine::Close() {
    if (socket_.is_open()) {
        std::error_code ignored;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }
}

IoOutcome TcpLine::Send(const std::vector<uint8_t>& bytes, Clock::time_point deadline) {
    IoOutcome out;
    // A frame nearly always fits the socket's buffer: sent at once, one
    // system call; only what does not fit waits as any operation does.
    std::error_code ec;
    const size_t first = socket_.send(asio::buffer(bytes), 0, ec);
    out.transferred = ec ? 0 : first;
    if (ec && ec != asio::error::would_block) {
        out.error = ec;
        return out;
    }
    if (out.transferred == bytes.size()) return out;
    const auto rest = asio::buffer(bytes.data() + out.transferred, bytes.size() - out.transferred);
    size_t n = 0;
    out.wait = wait_.Run([&](auto handler) { asio::async_write(socket_, rest, handler); },
                         [&] {
                             std::error_code ignored;
                             socket_.cancel(ignored);
                         },
                         deadline, out.error, n);
    out.transferred += n;
    return out;
}

std::vector<uint8_t> TcpLine::TakeStaleInput() {
    std::vector<uint8_t> stale;
    std::error_code ec;
    while (socket_.is_open()) {
        // Asking for the count first keeps read_some from blocking. A connection closed by the
        // peer also shows 0 here, so its loss comes to light in a later Send or Receive.
        const size_t available = socket_.available(ec);
        if (ec || available == 0) break;
        std::vector<uint8_t> chunk(available);
        const size_t n = socket_.read_some(asio::buffer(chunk), ec);
        if (ec) break;
        stale.insert(stale.end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
    }
    return stale;
}

bool TcpLine::IsLineLost(const std::error_code& error) const {
    return error == asio::error::eof || error == asio::error::connection_reset ||
           error == asio::error::broken_pipe || error == asio::error::connection_aborted ||
           error == asio::error::not_connected || error == asio::error::bad_descriptor;
}

}  // namespace transport
