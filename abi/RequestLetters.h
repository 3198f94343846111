// Requests are named by their command letter, the first byte of a request
// body. The answer repeats the letter, with the error bit set when the
// meter reports an error code instead of (or, for code 1, besides) a value.
#pragma once

#include <cstdint>

inline constexpr uint8_t kCommandRead = 0x66;   // 'f', 102
inline constexpr uint8_t kCommandWrite = 0x65;  // 'e', 101
inline constexpr uint8_t kAnswerErrorBit = 0x80;
