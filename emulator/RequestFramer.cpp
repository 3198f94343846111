/*
 * Collects stream bytes and hands out frames with a right CRC, skipping a byte at a time to find
 * the next possible start.
 */
#include "emulator/RequestFramer.h"

#include "transport/Frame.h"

namespace emu {

void RequestFramer::Feed(const uint8_t* data, size_t size, Clock::time_point now) {
    if (size == 0) return;
    if (!buffer_.empty() && now - lastByte_ > kSilence)
        buffer_.clear();  // a partial frame followed by silence is dropped
    if (buffer_.empty()) bufferStart_ = now;
    buffer_.insert(buffer_.end(), data, data + size);
    lastByte_ = now;
}

bool RequestFramer::Next(std::vector<uint8_t>& frame, std::vector<uint8_t>& dropped) {
    dropped.clear();
    while (buffer_.size() >= 2) {
        const size_t length = wire::RequestFrameLength(buffer_.data(), buffer_.size());
        // Length 0 means too few bytes to tell, so it waits; SIZE_MAX means no frame can start
        // here.
        if (length == 0 || (length != SIZE_MAX && buffer_.size() < length))
            return false;  // more bytes to come
        if (length != SIZE_MAX && wire::CrcMatches(buffer_.data(), length)) {
            frame.assign(buffer_.begin(), buffer_.begin() + static_cast<long>(length));
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(length));
            frameStart_ = bufferStart_;
            return true;
        }
        // Only one byte goes, since a real frame may begin inside the rejected bytes.
        dropped.push_back(buffer_.front());
        buffer_.erase(buffer_.begin());
    }
    return false;
}

}  // namespace emu
