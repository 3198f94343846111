/*
 * Runs the dump callback on SIGUSR1 through an Asio signal set, in a wait that starts itself again
 * after each dump.
 */
#include "emulator/StateDump.h"

#include <csignal>

namespace emu {

struct StateDumpTrigger::Waiter {
    Waiter(asio::io_context& io, std::function<void()> dumpFn)
        : signals(io, SIGUSR1), dump(std::move(dumpFn)) {
        Wait();
    }
    void Wait() {
        signals.async_wait([this](const std::error_code& e, int) {
            // Destroying the set cancels the wait with an error; the handler then leaves the
            // waiter untouched.
            if (e) return;
            dump();
            Wait();
        });
    }
    asio::signal_set signals;
    std::function<void()> dump;
};

StateDumpTrigger::StateDumpTrigger(asio::io_context& io, std::function<void()> dump)
    : waiter_(std::make_unique<Waiter>(io, std::move(dump))) {}

StateDumpTrigger::~StateDumpTrigger() = default;

}  // namespace emu
