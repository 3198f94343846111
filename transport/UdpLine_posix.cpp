// A UDP line's reads on POSIX systems: a poll for input, then one read of
// the non-blocking socket.
#include "transport/UdpLine.h"

namespace transport {

IoOutcome UdpLine::Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) {
    IoOutcome out;
    chunk.resize(kDatagramSize);
    for (;;) {
        out.wait = wait_.UntilReadable(socket_.native_handle(), deadline);
        if (out.wait != WaitResult::Done) break;
        asio::ip::udp::endpoint sender;
        const size_t n = socket_.receive_from(asio::buffer(chunk), sender, 0, out.error);
        if (out.error == asio::error::would_block) {
            out.error.clear();  // woken with nothing to read after all
            continue;
        }
        if (out.error) break;
        // Someone else's datagram: not an answer, and not the end of this try.
        if (sender != peer_) continue;
        chunk.resize(n);
        return out;
    }
    chunk.clear();
    return out;
}

}  // namespace transport
