// The emulator's line on Windows: a COM port it opens (Windows has no ptys;
// a null-modem pair or a virtual port pair gives the configurator its end).
#include "emulator/SerialServer.h"

#include "base/SystemError.h"

namespace emu {
namespace {

// "COM12" alone does not open beyond COM9; the device namespace form always does.
std::string DevicePath(const std::string& path) {
    const bool bareName = path.size() > 3 && (path[0] == 'C' || path[0] == 'c') &&
                          path.find_first_of("\\/") == std::string::npos;
    return bareName ? "\\\\.\\" + path : path;
}

}  // namespace

bool SerialServer::Start(std::string& error, std::string& shownPath) {
    if (options_.path.empty()) {
        error = "в Windows нет pty: укажите COM-порт прибора через --serial COMn";
        return false;
    }
    std::error_code ec;
    line_.open(DevicePath(options_.path), ec);
    using Port = asio::serial_port;
    if (!ec) line_.set_option(Port::baud_rate(static_cast<unsigned>(options_.baud)), ec);
    if (!ec) line_.set_option(Port::character_size(8), ec);
    if (!ec) line_.set_option(Port::parity(Port::parity::none), ec);
    if (!ec) line_.set_option(Port::stop_bits(Port::stop_bits::one), ec);
    if (!ec) line_.set_option(Port::flow_control(Port::flow_control::none), ec);
    if (ec) {
        error = "не удаётся открыть " + options_.path + ": " + fw::SystemErrorText(ec.value());
        return false;
    }
    shownPath = options_.path;
    Read();
    return true;
}

// A COM port stays open when the other end goes away; after an error the
// line is read again a little later.
void SerialServer::PollClosed() {
    pollTimer_.expires_after(std::chrono::milliseconds(50));
    pollTimer_.async_wait([this](const std::error_code& e) {
        if (!e) Read();
    });
}

long SerialServer::WriteSome(const uint8_t* data, size_t size) {
    std::error_code ec;
    const size_t n = asio::write(line_, asio::buffer(data, size), ec);
    return ec ? -1 : static_cast<long>(n);
}

}  // namespace emu
