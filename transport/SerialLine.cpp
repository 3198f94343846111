#include "transport/SerialLine.h"

#include "transport/SystemText.h"

namespace transport {

SerialLine::SerialLine(IoWait& wait, int comNumber, std::string path)
    : wait_(wait), comNumber_(comNumber), path_(std::move(path)), port_(wait.Io()) {}

SerialLine::~SerialLine() { Close(); }

std::string SerialLine::Name() const {
    return "COM" + std::to_string(comNumber_) + " (" + path_ + ")";
}

bool SerialLine::Open(int speed, std::string& error) {
    std::error_code ec;
    port_.open(path_, ec);
    if (ec) {
        error = "Не удалось открыть порт " + Name() + ": " + wire::SystemReason(ec.value());
        return false;
    }
    using Port = asio::serial_port;
    port_.set_option(Port::baud_rate(static_cast<unsigned>(speed)), ec);
    if (ec) {
        error = "Порт " + Name() + " не поддерживает скорость " + std::to_string(speed) + " бит/с";
        Close();
        return false;
    }
    port_.set_option(Port::character_size(8), ec);
    if (!ec) port_.set_option(Port::parity(Port::parity::none), ec);
    if (!ec) port_.set_option(Port::stop_bits(Port::stop_bits::one), ec);
    if (!ec) port_.set_option(Port::flow_control(Port::flow_control::none), ec);
    if (ec) {
        error = "Не удалось настроить порт " + Name() + ": " + wire::SystemReason(ec.value());
        Close();
        return false;
    }
    MakeRaw();
    return true;
}

void SerialLine::Close() {
    if (port_.is_open()) {
        std::error_code ignored;
        port_.cancel(ignored);
        port_.close(ignored);
    }
}

IoOutcome SerialLine::Send(const std::vector<uint8_t>& bytes, Clock::time_point deadline) {
    IoOutcome out;
    size_t n = 0;
    out.wait =
        wait_.Run([&](auto handler) { asio::async_write(port_, asio::buffer(bytes), handler); },
                  [&] {
                      std::error_code ignored;
                      port_.cancel(ignored);
                  },
                  deadline, out.error, n);
    out.transferred = n;
    return out;
}

IoOutcome SerialLine::Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) {
    IoOutcome out;
    // 512 is only a ceiling: one read returns what has arrived, perhaps part of a frame, so the
    // caller has to collect pieces. Afterwards chunk is cut to the bytes read, or emptied if the
    // wait did not finish.
    chunk.resize(512);
    size_t n = 0;
    out.wait = wait_.Run([&](auto handler) { port_.async_read_some(asio::buffer(chunk), handler); },
                         [&] {
                             std::error_code ignored;
                             port_.cancel(ignored);
                         },
                         deadline, out.error, n);
    chunk.resize(out.wait == WaitResult::Done ? n : 0);
    return out;
}

}  // namespace transport
