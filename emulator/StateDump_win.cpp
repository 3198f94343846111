/*
 * Turns a named Windows event into calls of the dump callback, on the io_context that runs the
 * emulator. The waiter creates the event and waits on it again after each dump.
 */
#include "emulator/StateDump.h"

#include <windows.h>

#include <string>

namespace emu {

struct StateDumpTrigger::Waiter {
    Waiter(asio::io_context& io, std::function<void()> dumpFn)
        : event(io), dump(std::move(dumpFn)) {
        const std::wstring name =
            L"Local\\kront-emu-state-" + std::to_wstring(::GetCurrentProcessId());
        // Auto-reset: each SetEvent is one request.
        const HANDLE handle = ::CreateEventW(nullptr, FALSE, FALSE, name.c_str());
        // Without the event the emulator still runs; it just takes no dump requests.
        if (!handle) return;
        // From here the Asio object owns the handle and closes it.
        event.assign(handle);
        Wait();
    }
    void Wait() {
        event.async_wait([this](const std::error_code& e) {
            if (e) return;
            dump();
            Wait();
        });
    }
    asio::windows::object_handle event;
    std::function<void()> dump;
};

StateDumpTrigger::StateDumpTrigger(asio::io_context& io, std::function<void()> dump)
    : waiter_(std::make_unique<Waiter>(io, std::move(dump))) {}

StateDumpTrigger::~StateDumpTrigger() = default;

}  // namespace emu
