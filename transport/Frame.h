// Frames of the meter's line protocol, shared by the transport library, the
// meter emulator and the tests. Pure code: no I/O, no Qt.
#pragma once

#include "abi/AnswerCodes.h"
#include "abi/RequestLetters.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wire {

constexpr size_t kReadBodySize = 5;
constexpr size_t kWriteBodyHeadSize = 6;  // a write body is 6 + L bytes
constexpr size_t kAnswerOverhead = 5;     // ADDR CMD B2 ... CRC(2)
constexpr size_t kCrcSize = 2;

// CRC-16/MODBUS: reflected 0x8005, initial 0xFFFF, no final XOR.
uint16_t Crc16Modbus(const uint8_t* data, size_t size);
void AppendCrc(std::vector<uint8_t>& frame);
// True when the last two bytes of the frame are the CRC (low byte first) of the rest.
bool CrcMatches(const uint8_t* frame, size_t size);

// ADDR + body + CRC.
std::vector<uint8_t> BuildRequestFrame(uint8_t address, const uint8_t* body, size_t bodySize);
// The same into `frame`, keeping its room.
void BuildRequestFrame(uint8_t address, const uint8_t* body, size_t bodySize,
                       std::vector<uint8_t>& frame);
// ADDR + CMD + B2 + data + CRC.
std::vector<uint8_t> BuildAnswerFrame(uint8_t address, uint8_t command, uint8_t b2,
                                      const uint8_t* data, size_t dataSize);

// The request letter and L (byte 4) of a body; 0 when the body is too short.
uint8_t BodyLetter(const uint8_t* body, size_t bodySize);
uint8_t BodyValueLength(const uint8_t* body, size_t bodySize);

// True when `command` (an answer's second byte) answers the request letter.
bool IsAnswerCommand(uint8_t command, uint8_t letter);

// Length of the whole answer frame, known from the request body and the
// answer's first three bytes: 5 + N normal, 5 + L for error code 1, 5 else.
size_t ExpectedAnswerLength(const uint8_t* body, size_t bodySize, const uint8_t* head3);

// The longest answer frame the request can get (a text read may carry 255 bytes).
size_t LongestAnswerLength(const uint8_t* body, size_t bodySize);

// Bytes that cannot start the answer: everything before the first position
// whose following byte is the request letter (with or without the error bit).
// Returns how many leading bytes of `bytes` to drop.
size_t LeadingNoise(const uint8_t* bytes, size_t size, uint8_t letter);

enum class AnswerCheck {
    Good,
    BadCrc,
    WrongAddress,
    WrongLetter,
    WrongLength,
};

// Judges a complete answer frame against the request it answers.
AnswerCheck CheckAnswer(const uint8_t* frame, size_t size, uint8_t address, const uint8_t* body,
                        size_t bodySize);

// Request side (the device's view of a byte stream): the length of the
// request frame starting at bytes[0], 0 while not enough bytes are there to
// know it, or SIZE_MAX when bytes[1] is no request letter. A write is framed
// by the copy of L that precedes the value.
size_t RequestFrameLength(const uint8_t* bytes, size_t size);

}  // namespace wire
