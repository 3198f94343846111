/*
 * Estimates how long to wait for an answer from the line speed and the frame sizes.
 */
#include "transport/ReadTimeout.h"

#include "abi/ConnectionTypes.h"

namespace wire {

int32_t LineTimeMs(int32_t speed, size_t bytes) {
    const int64_t baud = speed > 0 ? speed : 9600;
    const int64_t bits = static_cast<int64_t>(bytes) * 10;
    // Adding baud - 1 rounds up: 20 bytes at 9600 baud take 20.83 ms and give 21.
    return static_cast<int32_t>((bits * 1000 + baud - 1) / baud);
}

int32_t ComputeReadTimeoutMs(int32_t lineType, int32_t speed, size_t requestFrameSize,
                             size_t longestAnswerFrameSize) {
    int32_t timeout = 100 + LineTimeMs(speed, requestFrameSize + longestAnswerFrameSize);
    if (lineType == kConnectionModem || lineType == kConnectionUdp || lineType == kConnectionTcp)
        timeout += 1000;
    return timeout;
}

}  // namespace wire
