/*
 * Serves the meter on a serial device or a pty, with an optional Hayes modem between line and
 * meter. Bytes read go through OnLineData to the modem or straight to OnMeterBytes, which frames
 * them and queues the answers; modem replies join the same queue, and Pump writes it out in order.
 * When the line closes, reading gives way to a poll until it opens again. Everything runs in
 * handlers on one io_context, and pumping_ keeps a second Pump from starting while one is waiting.
 */
#include "emulator/SerialServer.h"

#include "base/SystemError.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

namespace emu {
namespace {

// A rate not listed, such as 14400, sets the port to B9600, while ByteTime uses the number given.
speed_t SpeedConstant(int baud) {
    switch (baud) {
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B9600;
    }
}

void MakeRaw(int fd, int baud) {
    termios tio{};
    // A path that is not a terminal has no such settings and is used as it is.
    if (::tcgetattr(fd, &tio) != 0) return;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetspeed(&tio, SpeedConstant(baud));
    ::tcsetattr(fd, TCSANOW, &tio);
}

}  // namespace

SerialServer::SerialServer(asio::io_context& io, Meter& meter, const SerialOptions& options)
    : meter_(meter), options_(options), line_(io), pollTimer_(io), txTimer_(io) {
    if (options_.modem) {
        // The first callback takes what the modem sends to the computer, the second the bytes
        // meant for the meter. The meter's answers go to Queue directly. Both hold this, so the
        // server must not move.
        modem_ = std::make_unique<HayesModem>(
            io, options_.modemOptions, meter.Log(),
            [this](const std::vector<uint8_t>& bytes) { Queue(bytes, Clock::now()); },
            [this](const uint8_t* data, size_t size, Clock::time_point now) {
                OnMeterBytes(data, size, now);
            });
    }
}

SerialServer::~SerialServer() {
    std::error_code ignored;
    line_.close(ignored);
}

bool SerialServer::Start(std::string& error, std::string& shownPath) {
    if (options_.path.empty()) {
        int master = -1, slave = -1;
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
            error = std::string("cannot create a pty: ") + fw::SystemErrorText(errno);
            return false;
        }
        MakeRaw(slave, options_.baud);
        // Without a slave of our own, the master reports EIO whenever the client
        // closes the port: that is how a dropped DTR shows on a pty.
        ::close(slave);
        fd_ = master;
        ownPty_ = true;
        shownPath = name;
    } else {
        fd_ = ::open(options_.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) {
            error = "cannot open " + options_.path + ": " + fw::SystemErrorText(errno);
            return false;
        }
        MakeRaw(fd_, options_.baud);
        shownPath = options_.path;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    // From here line_ owns the descriptor and closes it; fd_ is just a second handle for direct
    // reads and writes.
    line_.assign(fd_);
    if (ownPty_)
        PollClosed();  // nobody has the slave open yet
    else
        Read();
    return true;
}

void SerialServer::Read() {
    line_.async_read_some(asio::buffer(rx_),
                          [this](const std::error_code& e, size_t n) { OnRead(e, n); });
}

void SerialServer::OnRead(const std::error_code& error, size_t size) {
    // This also comes when the destructor closes the line, so no member may be touched.
    if (error == asio::error::operation_aborted) return;
    if (error) {
        // EIO on a pty master: the client closed the port (DTR dropped).
        if (modem_) {
            modem_->OnLineClosed();
            answersThisCall_ = 0;
        }
        // Answers for the client that left must not reach the next one.
        tx_.clear();
        PollClosed();
        return;
    }
    OnLineData(rx_.data(), size, Clock::now());
    Read();
}

void SerialServer::PollClosed() {
    pollTimer_.expires_after(std::chrono::milliseconds(50));
    pollTimer_.async_wait([this](const std::error_code& e) {
        if (e) return;
        // A direct read tells the cases apart: data or EAGAIN means someone has the port open,
        // while any other result means waiting another 50 ms.
        const ssize_t n = ::read(fd_, rx_.data(), rx_.size());
        if (n > 0) {
            OnLineData(rx_.data(), static_cast<size_t>(n), Clock::now());
            Read();
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            Read();  // the port is open again
        } else {
            PollClosed();
        }
    });
}

void SerialServer::OnLineData(const uint8_t* data, size_t size, Clock::time_point now) {
    if (modem_)
        modem_->OnBytes(data, size, now);
    else
        OnMeterBytes(data, size, now);
}

void SerialServer::OnMeterBytes(const uint8_t* data, size_t size, Clock::time_point now) {
    framer_.Feed(data, size, now);
    std::vector<uint8_t> frame, dropped;
    while (framer_.Next(frame, dropped) || !dropped.empty()) {
        if (!dropped.empty()) meter_.Log().Frame("NOISE", dropped.data(), dropped.size());
        if (frame.empty()) break;
        const MeterOutput out = meter_.OnFrame(frame.data(), frame.size(), now);
        const size_t frameSize = frame.size();
        // Cleared because Next leaves the old frame in place when it finds no new one.
        frame.clear();
        if (!out.answer) continue;
        Clock::time_point notBefore = now + std::chrono::milliseconds(out.delayMs);
        if (options_.pace) {
            // The request took its line time to arrive; the answer starts after it.
            const auto requestEnd =
                framer_.FrameStart() + ByteTime() * static_cast<long>(frameSize);
            notBefore = std::max(notBefore, requestEnd);
        }
        Queue(out.bytes, notBefore);
        ++answersThisCall_;
        const int dropAfter = meter_.Faults().dropAfter;
        if (modem_ && dropAfter > 0 && answersThisCall_ >= dropAfter) {
            // The next call starts counting from zero.
            answersThisCall_ = 0;
            // The far end goes away once the answer is out.
            Pending drop;
            // Its bytes stay empty, which is how Pump recognises a drop; its place behind the
            // answer sets the order.
            drop.notBefore = notBefore;
            tx_.push_back(drop);
            if (!pumping_) Pump();
        }
    }
}

std::chrono::nanoseconds SerialServer::ByteTime() const {
    // Ten bits go out per byte: start, eight data, stop. At 9600 baud that gives 1,041,666 ns; max
    // prevents division by zero.
    return std::chrono::nanoseconds(10'000'000'000LL / std::max(1, options_.baud));
}

void SerialServer::Queue(const std::vector<uint8_t>& bytes, Clock::time_point notBefore) {
    // bytes must not be empty, or Pump would take the entry for a call drop.
    tx_.push_back(Pending{bytes, notBefore});
    if (!pumping_) Pump();
}

void SerialServer::Pump() {
    // Stays true across the returns below, where a timer will call Pump again. A second Pump
    // started meanwhile would reset that timer.
    pumping_ = true;
    while (!tx_.empty()) {
        Pending& head = tx_.front();
        const auto now = Clock::now();
        if (head.bytes.empty()) {
            // A queued call drop, after the answer before it has gone out.
            if (now < head.notBefore) {
                txTimer_.expires_at(head.notBefore);
                txTimer_.async_wait([this](const std::error_code& e) {
                    if (!e) Pump();
                });
                return;
            }
            // Removed before DropCall, because the modem may queue text from there; with pumping_
            // set, Queue just appends and this loop sends it.
            tx_.pop_front();
            if (modem_) modem_->DropCall();
            continue;
        }
        if (options_.pace) {
            // Each byte is written when it would have fully arrived at the line speed.
            nextByteAt_ = std::max(nextByteAt_, head.notBefore);
            const auto arrived = nextByteAt_ + ByteTime();
            if (now < arrived) {
                txTimer_.expires_at(arrived);
                txTimer_.async_wait([this](const std::error_code& e) {
                    if (!e) Pump();
                });
                return;
            }
            const uint8_t byte = head.bytes.front();
            head.bytes.erase(head.bytes.begin());
            (void)!::write(fd_, &byte, 1);
            nextByteAt_ = arrived;
            if (head.bytes.empty()) tx_.pop_front();
            continue;
        }
        if (now < head.notBefore) {
            txTimer_.expires_at(head.notBefore);
            txTimer_.async_wait([this](const std::error_code& e) {
                if (!e) Pump();
            });
            return;
        }
        const ssize_t n = ::write(fd_, head.bytes.data(), head.bytes.size());
        // The system's buffer is full; the entry stays at the head and is tried again in 1 ms.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            txTimer_.expires_after(std::chrono::milliseconds(1));
            txTimer_.async_wait([this](const std::error_code& e) {
                if (!e) Pump();
            });
            return;
        }
        // Other errors discard the entry so that it cannot block the queue. After a partial write
        // the rest stays at the head.
        if (n <= 0 || static_cast<size_t>(n) == head.bytes.size())
            tx_.pop_front();
        else
            head.bytes.erase(head.bytes.begin(), head.bytes.begin() + n);
    }
    pumping_ = false;
}

}  // namespace emu
