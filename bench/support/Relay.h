// A relay in front of an emulated TCP meter that records what a program
// sends, and the raw client that sends the same requests again: the raw
// side of the benches that time a program's exchanges from outside.
#pragma once

#include "bench/support/Figures.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace benchfig {

inline int Listen(uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 4) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
        return -1;
    port = ntohs(addr.sin_port);
    return fd;
}

inline int Connect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A relay in front of the emulator: notes when the first request of a
// connection arrives and records each request with the size of its answer.
class Relay {
public:
    explicit Relay(uint16_t target) : target_(target) {
        listener_ = Listen(port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Relay() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    uint16_t Port() const { return port_; }
    void Reset() {
        std::lock_guard lock(mutex_);
        firstRequest_.reset();
        requests_.clear();
        answerSizes_.clear();
    }
    std::optional<Clock::time_point> FirstRequest() {
        std::lock_guard lock(mutex_);
        return firstRequest_;
    }
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::size_t> AnswerSizes() {
        std::lock_guard lock(mutex_);
        return answerSizes_;
    }

private:
    void Serve() {
        while (!stop_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            const int meter = Connect(target_);
            int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            if (meter >= 0) Pump(client, meter);
            ::close(client);
            if (meter >= 0) ::close(meter);
        }
    }
    void Pump(int client, int meter) {
        pollfd fds[2] = {{client, POLLIN, 0}, {meter, POLLIN, 0}};
        char buffer[4096];
        while (!stop_ && ::poll(fds, 2, 100) >= 0) {
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) return;
                {
                    std::lock_guard lock(mutex_);
                    if (i == 0) {
                        if (!firstRequest_) firstRequest_ = Clock::now();
                        requests_.emplace_back(buffer, static_cast<std::size_t>(n));
                        answerSizes_.push_back(0);
                    } else if (!answerSizes_.empty()) {
                        answerSizes_.back() += static_cast<std::size_t>(n);
                    }
                }
                ::send(fds[1 - i].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
            }
        }
    }

    uint16_t target_;
    uint16_t port_ = 0;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::optional<Clock::time_point> firstRequest_;
    std::vector<std::string> requests_;
    std::vector<std::size_t> answerSizes_;
};

inline bool ReadExactly(int fd, std::size_t size) {
    char buffer[512];
    while (size > 0) {
        const ssize_t n = ::recv(fd, buffer, std::min(size, sizeof buffer), 0);
        if (n <= 0) return false;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The raw client: connect, then each request and its whole answer in turn.
inline double RawSearchMs(uint16_t port, const std::vector<std::string>& requests,
                          const std::vector<std::size_t>& answerSizes) {
    const auto start = Clock::now();
    const int fd = Connect(port);
    if (fd < 0) return -1;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (::send(fd, requests[i].data(), requests[i].size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(requests[i].size()) ||
            !ReadExactly(fd, answerSizes[i])) {
            ::close(fd);
            return -1;
        }
    }
    ::close(fd);
    return Ms(Clock::now() - start);
}

}  // namespace benchfig
