/*
 * Runs the meter on a serial line, directly or behind an emulated modem. Received bytes pass
 * through the modem, if there is one, to the framer and the meter; answers and modem replies share
 * one queue that Pump empties in order. Pump writes when an entry is due, optionally at line
 * speed, and waits on a timer instead of blocking. The pumping_ flag stays set through those waits
 * so that only one Pump is active.
 */
#include "emulator/SerialServer.h"

namespace emu {

SerialServer::SerialServer(asio::io_context& io, Meter& meter, const SerialOptions& options)
    : meter_(meter), options_(options), line_(io), pollTimer_(io), txTimer_(io) {
    if (options_.modem) {
        // The modem's two callbacks close the circle: its output to the computer goes into the
        // transmit queue, and the data of an online call goes to the framer.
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

void SerialServer::Read() {
    line_.async_read_some(asio::buffer(rx_),
                          [this](const std::error_code& e, size_t n) { OnRead(e, n); });
}

void SerialServer::OnRead(const std::error_code& error, size_t size) {
    if (error == asio::error::operation_aborted) return;
    if (error) {
        // EIO on a pty master: the client closed the port (DTR dropped).
        if (modem_) {
            modem_->OnLineClosed();
            // dropAfter counts answers within one call, so the end of the call starts the count
            // again.
            answersThisCall_ = 0;
        }
        // A Pump waiting on its timer is left alone: it wakes, finds the queue empty and clears
        // pumping_.
        tx_.clear();
        PollClosed();
        return;
    }
    OnLineData(rx_.data(), size, Clock::now());
    Read();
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
        // Saved because frame is cleared before the pacing sum needs its length.
        const size_t frameSize = frame.size();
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
        // A queue entry without bytes stands for the hang-up, so an empty byte vector must not be
        // queued for any other purpose.
        if (modem_ && dropAfter > 0 && answersThisCall_ >= dropAfter) {
            answersThisCall_ = 0;
            // The far end goes away once the answer is out.
            Pending drop;
            drop.notBefore = notBefore;
            tx_.push_back(drop);
            if (!pumping_) Pump();
        }
    }
}

std::chrono::nanoseconds SerialServer::ByteTime() const {
    return std::chrono::nanoseconds(10'000'000'000LL / std::max(1, options_.baud));
}

void SerialServer::Queue(const std::vector<uint8_t>& bytes, Clock::time_point notBefore) {
    tx_.push_back(Pending{bytes, notBefore});
    // Pump may be the caller further up, through DropCall and the modem's replies; its loop then
    // picks up the new entry without a nested run.
    if (!pumping_) Pump();
}

void SerialServer::Pump() {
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
            // Removed before DropCall, which can append modem output to this queue.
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
            WriteSome(&byte, 1);
            // Advances from the planned time, not from now, so late timer wake-ups do not add up.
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
        const long n = WriteSome(head.bytes.data(), head.bytes.size());
        // Nothing was taken, so the entry stays at the head and is tried again after 1 ms.
        if (n == kWouldBlock) {
            txTimer_.expires_after(std::chrono::milliseconds(1));
            txTimer_.async_wait([this](const std::error_code& e) {
                if (!e) Pump();
            });
            return;
        }
        // A failed write discards the entry so the queue can move on; a partial one keeps the
        // rest: 60 of 100 bytes written leaves 40.
        if (n <= 0 || static_cast<size_t>(n) == head.bytes.size())
            tx_.pop_front();
        else
            head.bytes.erase(head.bytes.begin(), head.bytes.begin() + n);
    }
    pumping_ = false;
}

}  // namespace emu
