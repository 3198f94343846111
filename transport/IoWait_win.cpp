// On Windows every wait of a line runs through the io_context (overlapped
// I/O), which stopping it ends at once: nothing else to wake.
#include "transport/IoWait.h"

namespace transport {

IoWait::IoWait(asio::io_context& io) : io_(io) {}

IoWait::~IoWait() = default;

void IoWait::RequestAbort() {
    abort_.store(true);
    io_.stop();
}

}  // namespace transport
