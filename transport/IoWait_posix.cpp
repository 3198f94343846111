// The POSIX side of the waits: an eventfd that Abort makes readable, so that
// a poll on a line's socket ends at once.
#include "transport/IoWait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace transport {

IoWait::IoWait(asio::io_context& io) : io_(io), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

IoWait::~IoWait() {
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void IoWait::RequestAbort() {
    abort_.store(true);
    io_.stop();
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    }
}

WaitResult IoWait::UntilReadable(int fd, Clock::time_point deadline) {
    // Without the eventfd (none could be made) the flag alone tells.
    pollfd watched[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
    for (;;) {
        if (abort_.load()) return WaitResult::Aborted;
        const auto now = Clock::now();
        if (now >= deadline) return WaitResult::TimedOut;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        const int ready =
            ::poll(watched, count, static_cast<int>(std::min<decltype(left)>(left, 20)));
        if (ready < 0 && errno != EINTR) return WaitResult::Done;  // the read reports it
        if (ready <= 0) continue;
        if (watched[0].revents != 0) return WaitResult::Done;
        // A wake-up: an Abort now or one of an earlier exchange, already cleared.
        uint64_t count64 = 0;
        [[maybe_unused]] const ssize_t taken = ::read(wakeFd_, &count64, sizeof count64);
    }
}

}  // namespace transport
