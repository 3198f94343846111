// The request from outside for a dump of the meter's state into the event
// log: SIGUSR1 here; on Windows, which has no such signal, the named event
// "Local\kront-emu-state-<process id>" set by another process.
#pragma once

// A standard header first: Asio's configuration looks at the C++ library's
// own (its aligned allocation), and every file must see the same choice.
#include <functional>
#include <memory>

#include <asio.hpp>

namespace emu {

class StateDumpTrigger {
public:
    // `dump` runs on the io_context's thread for every request.
    StateDumpTrigger(asio::io_context& io, std::function<void()> dump);
    ~StateDumpTrigger();
    StateDumpTrigger(const StateDumpTrigger&) = delete;
    StateDumpTrigger& operator=(const StateDumpTrigger&) = delete;

private:
    struct Waiter;
    std::unique_ptr<Waiter> waiter_;
};

}  // namespace emu
