// A TCP line's reads on Windows: overlapped, through the io_context.
#include "transport/TcpLine.h"

namespace transport {

IoOutcome TcpLine::Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) {
    IoOutcome out;
    chunk.resize(kChunkSize);
    size_t n = 0;
    out.wait =
        wait_.Run([&](auto handler) { socket_.async_read_some(asio::buffer(chunk), handler); },
                  [&] {
                      std::error_code ignored;
                      socket_.cancel(ignored);
                  },
                  deadline, out.error, n);
    chunk.resize(out.wait == WaitResult::Done ? n : 0);
    return out;
}

}  // namespace transport
