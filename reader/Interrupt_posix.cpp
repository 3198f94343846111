/*
 * Turns SIGINT and SIGTERM into one flag that the run polls; once set, nothing here clears it.
 */
#include "reader/Interrupt.h"

#include <atomic>
#include <csignal>

namespace reader {
namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void OnInterrupt(int) { g_interrupted.store(true); }

}  // namespace

void InstallInterruptHandler() {
    // Zeroed flags mean no SA_RESTART, and the handler stays installed, so a repeated signal just
    // sets the flag again.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return g_interrupted.load(); }

void RequestInterrupt() { g_interrupted.store(true); }

}  // namespace reader
