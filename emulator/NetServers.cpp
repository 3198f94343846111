/*
 * Carries frames between network clients and one shared Meter, over TCP and UDP. On TCP each
 * accepted connection becomes a session that cuts the stream into frames with its own framer and
 * writes the answers back. On UDP each datagram goes to the meter whole, and the answer returns to
 * the endpoint it came from. All work runs in Asio handlers, and a delayed answer waits on a timer
 * without blocking further reads.
 */
#include "emulator/NetServers.h"

namespace emu {
namespace {

// One TCP connection. No one holds a session by name: the handlers of pending operations own it
// through shared_ptr copies, and it is destroyed when the last of them is gone.
class TcpSession : public std::enable_shared_from_this<TcpSession> {
public:
    TcpSession(asio::ip::tcp::socket socket, Meter& meter)
        : socket_(std::move(socket)), meter_(meter) {}

    // Must run on an object already owned by a shared_ptr, because Read calls shared_from_this;
    // the constructor could not do this work.
    void Start() {
        std::error_code ignored;
        socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
        meter_.Log().Line("TCP client " + socket_.remote_endpoint(ignored).address().to_string() +
                          ":" + std::to_string(socket_.remote_endpoint(ignored).port()));
        Read();
    }

private:
    void Read() {
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(rx_),
                                [this, self](const std::error_code& e, size_t n) {
                                    if (e) {
                                        meter_.Log().Line("TCP client gone");
                                        return;
                                    }
                                    OnBytes(n);
                                    // The next read starts only after the received bytes are
                                    // handled, so rx_ is not overwritten while the framer takes
                                    // them.
                                    if (socket_.is_open()) Read();
                                });
    }

    void OnBytes(size_t n) {
        const auto now = Clock::now();
        framer_.Feed(rx_.data(), n, now);
        std::vector<uint8_t> frame, dropped;
        while (framer_.Next(frame, dropped) || !dropped.empty()) {
            if (!dropped.empty()) meter_.Log().Frame("NOISE", dropped.data(), dropped.size());
            // Next can report skipped bytes without a frame; they are logged and the loop ends.
            // This test relies on frame being cleared after each handled request.
            if (frame.empty()) break;
            MeterOutput out = meter_.OnFrame(frame.data(), frame.size(), now);
            frame.clear();
            if (out.answer) Send(std::move(out));
        }
    }

    void Send(MeterOutput out) {
        auto self = shared_from_this();
        auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(out.bytes));
        // The count is per connection and advances only when dropAfter is set. With dropAfter = 2,
        // the first answer gives 1 >= 2, false, and the second gives true.
        const bool drop = meter_.Faults().dropAfter > 0 && ++answers_ >= meter_.Faults().dropAfter;
        auto write = [this, self, bytes, drop] {
            asio::async_write(socket_, asio::buffer(*bytes),
                              [this, self, bytes, drop](const std::error_code&, size_t) {
                                  // Closing waits for the write to complete, so the last answer is
                                  // handed to the socket before the connection ends.
                                  if (drop) {
                                      meter_.Log().Line("DROP TCP connection");
                                      std::error_code ignored;
                                      socket_.shutdown(asio::ip::tcp::socket::shutdown_both,
                                                       ignored);
                                      socket_.close(ignored);
                                  }
                              });
        };
        if (out.delayMs <= 0) {
            write();
            return;
        }
        auto timer = std::make_shared<asio::steady_timer>(socket_.get_executor(),
                                                          std::chrono::milliseconds(out.delayMs));
        // The handler holds the timer's own shared_ptr; without it the timer would be destroyed on
        // return from Send and the wait cancelled.
        timer->async_wait([timer, write](const std::error_code& e) {
            if (!e) write();
        });
    }

    asio::ip::tcp::socket socket_;
    Meter& meter_;
    RequestFramer framer_;
    std::array<uint8_t, 2048> rx_{};
    int answers_ = 0;
};

}  // namespace

TcpServer::TcpServer(asio::io_context& io, Meter& meter) : meter_(meter), acceptor_(io) {}

bool TcpServer::Start(const asio::ip::address& bind, uint16_t port, std::string& error) {
    std::error_code ec;
    const asio::ip::tcp::endpoint endpoint(bind, port);
    acceptor_.open(endpoint.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec keeps the first failure for the
    // message.
    if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "не удаётся слушать TCP " + bind.to_string() + ":" + std::to_string(port) + ": " +
                ec.message();
        return false;
    }
    Accept();
    return true;
}

void TcpServer::Accept() {
    acceptor_.async_accept([this](const std::error_code& e, asio::ip::tcp::socket socket) {
        // An aborted accept means the acceptor was closed, so the chain ends. After another error
        // no session is made, but accepting goes on.
        if (e == asio::error::operation_aborted) return;
        if (!e) std::make_shared<TcpSession>(std::move(socket), meter_)->Start();
        Accept();
    });
}

UdpServer::UdpServer(asio::io_context& io, Meter& meter)
    : io_(io), meter_(meter), socket_(io), foreign_(io) {}

bool UdpServer::Start(const asio::ip::address& bind, uint16_t port, std::string& error) {
    std::error_code ec;
    const asio::ip::udp::endpoint endpoint(bind, port);
    socket_.open(endpoint.protocol(), ec);
    if (!ec) socket_.bind(endpoint, ec);
    if (!ec) foreign_.open(endpoint.protocol(), ec);
    // Port 0 lets the system pick a free port, so the false answer comes from the same address but
    // a different source port.
    if (!ec) foreign_.bind(asio::ip::udp::endpoint(bind, 0), ec);
    if (ec) {
        error = "не удаётся слушать UDP " + bind.to_string() + ":" + std::to_string(port) + ": " +
                ec.message();
        return false;
    }
    Receive();
    return true;
}

void UdpServer::Receive() {
    socket_.async_receive_from(
        asio::buffer(rx_), sender_, [this](const std::error_code& e, size_t n) {
            if (e == asio::error::operation_aborted) return;
            // The datagram is copied and the sender captured by value in Answer, because rx_ and
            // sender_ are reused by the next receive while a delayed answer may still be waiting.
            if (!e)
                Answer(std::vector<uint8_t>(rx_.begin(), rx_.begin() + static_cast<long>(n)),
                       sender_);
            Receive();
        });
}

void UdpServer::Answer(const std::vector<uint8_t>& datagram,
                       const asio::ip::udp::endpoint& sender) {
    MeterOutput out = meter_.OnFrame(datagram.data(), datagram.size(), Clock::now());
    if (!out.answer) return;
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(out.bytes));
    auto foreign = std::make_shared<std::vector<uint8_t>>(std::move(out.foreign));
    auto send = [this, bytes, foreign, sender] {
        std::error_code ignored;
        // The false answer goes out first, so a client that takes the first datagram without
        // checking its source gets the wrong value.
        if (!foreign->empty()) {
            foreign_.send_to(asio::buffer(*foreign), sender, 0, ignored);
            meter_.Log().Frame("FOREIGN", foreign->data(), foreign->size());
        }
        socket_.send_to(asio::buffer(*bytes), sender, 0, ignored);
    };
    if (out.delayMs <= 0) {
        send();
        return;
    }
    auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(out.delayMs));
    timer->async_wait([timer, send](const std::error_code& e) {
        if (!e) send();
    });
}

}  // namespace emu
