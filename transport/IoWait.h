// Runs one transport object's io_context on the calling thread until an
// operation completes, its deadline passes or Abort is requested. Abort may
// come from any thread: it sets the flag, stops the context and wakes a wait
// that runs outside it (a POSIX socket's), and the waits also look at the
// flag at least every 20 ms.
#pragma once

#include <asio.hpp>

#include <atomic>
#include <chrono>

namespace transport {

using Clock = std::chrono::steady_clock;

enum class WaitResult { Done, TimedOut, Aborted };

class IoWait {
public:
    explicit IoWait(asio::io_context& io);
    ~IoWait();
    IoWait(const IoWait&) = delete;
    IoWait& operator=(const IoWait&) = delete;

    void ClearAbort() { abort_.store(false); }
    void RequestAbort();
    bool AbortRequested() const { return abort_.load(); }

    // POSIX: until the socket `fd` has input (or an error to report), the
    // deadline passes or Abort: one poll, which Abort ends at once. The
    // lines' sockets are waited for so, not through the io_context, whose
    // read would first try the socket in vain and then wait: two system
    // calls an answer instead of one. (Windows reads them overlapped, through
    // the io_context.)
    WaitResult UntilReadable(int fd, Clock::time_point deadline);

    // Runs handlers until `done` is true, `deadline` passes or Abort. An
    // operation must be pending, or the context would have nothing to wait on.
    template <class Done>
    WaitResult Until(Done done, Clock::time_point deadline) {
        for (;;) {
            if (done()) return WaitResult::Done;
            if (abort_.load()) return WaitResult::Aborted;
            const auto now = Clock::now();
            if (now >= deadline) return WaitResult::TimedOut;
            if (io_.stopped()) io_.restart();
            io_.run_one_for(
                std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(20)));
        }
    }

    // After a cancel: runs handlers until `done`, whatever the abort flag says,
    // so that no handler outlives the buffers it refers to.
    template <class Done>
    void Drain(Done done) {
        while (!done()) {
            if (io_.stopped()) io_.restart();
            io_.run_one_for(std::chrono::milliseconds(20));
        }
    }

    // A pause that Abort ends early. Returns false when aborted.
    bool Sleep(std::chrono::milliseconds duration) {
        // A timer keeps the context busy, so the wait blocks instead of spinning.
        asio::steady_timer timer(io_, duration);
        bool fired = false;
        timer.async_wait([&fired](const std::error_code&) { fired = true; });
        const WaitResult result = Until([&fired] { return fired; }, Clock::time_point::max());
        if (!fired) {
            timer.cancel();
            Drain([&fired] { return fired; });
        }
        return result != WaitResult::Aborted;
    }

    asio::io_context& Io() { return io_; }

    // Starts an asynchronous operation with a completion handler
    // (error_code, size_t) and waits for it; on time-out or Abort the
    // operation is cancelled and its handler run before returning.
    template <class Start, class Cancel>
    WaitResult Run(Start start, Cancel cancel, Clock::time_point deadline, std::error_code& error,
                   size_t& transferred) {
        bool done = false;
        start([&](const std::error_code& e, size_t n) {
            done = true;
            error = e;
            transferred = n;
        });
        const WaitResult result = Until([&done] { return done; }, deadline);
        if (result != WaitResult::Done) {
            cancel();
            Drain([&done] { return done; });
        }
        return result;
    }

private:
    asio::io_context& io_;
    std::atomic<bool> abort_{false};
    int wakeFd_ = -1;  // POSIX: an eventfd that RequestAbort makes readable
};

}  // namespace transport
