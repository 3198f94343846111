// The read time-out of one try when the caller leaves it to the transport.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wire {

// T = 100 ms
//   + the line time of the request frame and of the longest answer frame
//     (10 bits a byte: 8 data bits, start and stop bit) at `speed` baud
//   + 1000 ms on modem and IP lines (modem buffering, converters, networks).
// A speed of 0 or less counts as 9600 baud.
int32_t ComputeReadTimeoutMs(int32_t lineType, int32_t speed, size_t requestFrameSize,
                             size_t longestAnswerFrameSize);

// Time the bytes take on the line at `speed` baud, rounded up to whole ms.
int32_t LineTimeMs(int32_t speed, size_t bytes);

}  // namespace wire
