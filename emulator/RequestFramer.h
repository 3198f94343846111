// Cuts request frames out of a byte stream (serial line, TCP). A pause in
// the stream starts a new frame, as on a real meter's serial input.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace emu {

class RequestFramer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSilence{100};

    void Feed(const uint8_t* data, size_t size, Clock::time_point now);
    // The next frame whose CRC is right; `dropped` gets the bytes skipped on the way.
    bool Next(std::vector<uint8_t>& frame, std::vector<uint8_t>& dropped);
    // When the first byte of the frame last handed out arrived.
    Clock::time_point FrameStart() const { return frameStart_; }

private:
    std::vector<uint8_t> buffer_;
    Clock::time_point lastByte_{};
    Clock::time_point bufferStart_{};
    Clock::time_point frameStart_{};
};

}  // namespace emu
