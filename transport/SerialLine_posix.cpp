// What a serial line does through termios and ioctl on POSIX systems.
#include "transport/SerialLine.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace transport {

void SerialLine::MakeRaw() {
    // Raw bytes both ways: no echo, no line editing, no CR/LF translation.
    termios tio{};
    if (::tcgetattr(port_.native_handle(), &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        ::tcsetattr(port_.native_handle(), TCSANOW, &tio);
    }
    SetDtr(true);
    ::tcflush(port_.native_handle(), TCIOFLUSH);
}

void SerialLine::SetDtr(bool on) {
    if (!port_.is_open()) return;
    int bits = TIOCM_DTR;
    ::ioctl(port_.native_handle(), on ? TIOCMBIS : TIOCMBIC, &bits);
}

std::vector<uint8_t> SerialLine::TakeStaleInput() {
    std::vector<uint8_t> stale;
    if (!port_.is_open()) return stale;
    const int fd = port_.native_handle();
    const int flags = ::fcntl(fd, F_GETFL);
    if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    uint8_t buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        stale.insert(stale.end(), buffer, buffer + n);
    }
    return stale;
}

bool SerialLine::IsLineLost(const std::error_code& error) const {
    return error == asio::error::eof || error.value() == EIO || error.value() == ENXIO ||
           error.value() == EBADF || error.value() == ENODEV;
}

}  // namespace transport
