// Ctrl+C, Ctrl+Break and closing the console window: the handler runs on a
// thread of its own, sets the flag and tells Windows the event is handled,
// so the run ends its exchanges and writes what it has.
#include "reader/Interrupt.h"

#include <windows.h>

#include <atomic>

namespace reader {
namespace {

std::atomic<bool> g_interrupted{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            g_interrupted.store(true);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void InstallInterruptHandler() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool Interrupted() { return g_interrupted.load(); }

void RequestInterrupt() { g_interrupted.store(true); }

}  // namespace reader
