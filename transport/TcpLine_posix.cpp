// A TCP line's reads on POSIX systems: a poll for input, then one read of
// the non-blocking socket.
#include "transport/TcpLine.h"

namespace transport {

IoOutcome TcpLine::Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) {
    IoOutcome out;
    chunk.resize(kChunkSize);
    for (;;) {
        out.wait = wait_.UntilReadable(socket_.native_handle(), deadline);
        if (out.wait != WaitResult::Done) break;
        const size_t n = socket_.receive(asio::buffer(chunk), 0, out.error);
        if (out.error == asio::error::would_block) {
            out.error.clear();  // woken with nothing to read after all
            continue;
        }
        chunk.resize(out.error ? 0 : n);
        return out;
    }
    chunk.clear();
    return out;
}

}  // namespace transport
