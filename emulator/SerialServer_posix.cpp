// The emulator's line on POSIX systems: a pty it creates or a device it
// opens, as a non-blocking descriptor.
#include "emulator/SerialServer.h"

#include "base/SystemError.h"

#include <cerrno>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace emu {
namespace {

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
    if (::tcgetattr(fd, &tio) != 0) return;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetspeed(&tio, SpeedConstant(baud));
    ::tcsetattr(fd, TCSANOW, &tio);
}

}  // namespace

bool SerialServer::Start(std::string& error, std::string& shownPath) {
    if (options_.path.empty()) {
        int master = -1, slave = -1;
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
            error = std::string("не удаётся создать pty: ") + fw::SystemErrorText(errno);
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
            error = "не удаётся открыть " + options_.path + ": " + fw::SystemErrorText(errno);
            return false;
        }
        MakeRaw(fd_, options_.baud);
        shownPath = options_.path;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    line_.assign(fd_);
    if (ownPty_)
        PollClosed();  // nobody has the slave open yet
    else
        Read();
    return true;
}

void SerialServer::PollClosed() {
    pollTimer_.expires_after(std::chrono::milliseconds(50));
    pollTimer_.async_wait([this](const std::error_code& e) {
        if (e) return;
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

long SerialServer::WriteSome(const uint8_t* data, size_t size) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kWouldBlock;
    return static_cast<long>(n);
}

}  // namespace emu
