// A UDP line's reads on Windows: overlapped, through the io_context.
#include "transport/UdpLine.h"

namespace transport {

IoOutcome UdpLine::Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) {
    for (;;) {
        IoOutcome out;
        chunk.resize(kDatagramSize);
        asio::ip::udp::endpoint sender;
        size_t n = 0;
        out.wait = wait_.Run(
            [&](auto handler) { socket_.async_receive_from(asio::buffer(chunk), sender, handler); },
            [&] {
                std::error_code ignored;
                socket_.cancel(ignored);
            },
            deadline, out.error, n);
        chunk.resize(out.wait == WaitResult::Done ? n : 0);
        if (!out.Ok() || sender == peer_) return out;
        // Someone else's datagram: not an answer, and not the end of this try.
    }
}

}  // namespace transport
