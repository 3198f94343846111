// Ctrl+C (SIGINT) and SIGTERM: the first one asks the run to stop; the
// jobs look at the flag between their short waits and abort their exchange.
#pragma once

namespace reader {

void InstallInterruptHandler();
bool Interrupted();
// For tests: as if the signal had come.
void RequestInterrupt();

}  // namespace reader
