#include "transport/Frame.h"

#include <array>
#include <cstdint>

namespace wire {
namespace {

// The CRC of each byte value taken bit by bit, so that a frame's CRC costs
// one look-up a byte: every request and answer is checked.
constexpr std::array<uint16_t, 256> kCrcTable = [] {
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<uint16_t>(crc >> 1);
        table[byte] = crc;
    }
    return table;
}();

}  // namespace

uint16_t Crc16Modbus(const uint8_t* data, size_t size) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}

void AppendCrc(std::vector<uint8_t>& frame) {
    const uint16_t crc = Crc16Modbus(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

bool CrcMatches(const uint8_t* frame, size_t size) {
    // At least one byte must precede the CRC; without this test a size below 2 would wrap around
    // in the subtraction.
    if (size < kCrcSize + 1) return false;
    const uint16_t crc = Crc16Modbus(frame, size - kCrcSize);
    return frame[size - 2] == (crc & 0xFF) && frame[size - 1] == (crc >> 8);
}

std::vector<uint8_t> BuildRequestFrame(uint8_t address, const uint8_t* body, size_t bodySize) {
    std::vector<uint8_t> frame;
    BuildRequestFrame(address, body, bodySize, frame);
    return frame;
}

void BuildRequestFrame(uint8_t address, const uint8_t* body, size_t bodySize,
                       std::vector<uint8_t>& frame) {
    frame.clear();
    frame.reserve(bodySize + 3);
    frame.push_back(address);
    frame.insert(frame.end(), body, body + bodySize);
    AppendCrc(frame);
}

std::vector<uint8_t> BuildAnswerFrame(uint8_t address, uint8_t command, uint8_t b2,
                                      const uint8_t* data, size_t dataSize) {
    std::vector<uint8_t> frame{address, command, b2};
    if (dataSize > 0) frame.insert(frame.end(), data, data + dataSize);
    AppendCrc(frame);
    return frame;
}

uint8_t BodyLetter(const uint8_t* body, size_t bodySize) { return bodySize > 0 ? body[0] : 0; }

uint8_t BodyValueLength(const uint8_t* body, size_t bodySize) { return bodySize > 4 ? body[4] : 0; }

bool IsAnswerCommand(uint8_t command, uint8_t letter) {
    return static_cast<uint8_t>(command & ~kAnswerErrorBit) == letter;
}

size_t ExpectedAnswerLength(const uint8_t* body, size_t bodySize, const uint8_t* head3) {
    if (head3[1] & kAnswerErrorBit) {
        // B2 holds the error code here, not a count, so the length of the value must come from the
        // request.
        if (head3[2] == kCodeSoft) return kAnswerOverhead + BodyValueLength(body, bodySize);
        return kAnswerOverhead;
    }
    return kAnswerOverhead + head3[2];
}

size_t LongestAnswerLength(const uint8_t* body, size_t bodySize) {
    const size_t l = BodyValueLength(body, bodySize);
    if (BodyLetter(body, bodySize) == kCommandRead && l == 0)
        return kAnswerOverhead + 255;  // a text of unknown length
    return kAnswerOverhead + l;
}

size_t LeadingNoise(const uint8_t* bytes, size_t size, uint8_t letter) {
    size_t drop = 0;
    while (size - drop >= 2 && !IsAnswerCommand(bytes[drop + 1], letter)) ++drop;
    // A last single byte is kept, since its successor decides whether it can be the address.
    return drop;
}

AnswerCheck CheckAnswer(const uint8_t* frame, size_t size, uint8_t address, const uint8_t* body,
                        size_t bodySize) {
    // The size test must come first: ExpectedAnswerLength reads frame[2].
    if (size < kAnswerOverhead || size != ExpectedAnswerLength(body, bodySize, frame))
        return AnswerCheck::WrongLength;
    if (!CrcMatches(frame, size)) return AnswerCheck::BadCrc;
    if (frame[0] != address) return AnswerCheck::WrongAddress;
    if (!IsAnswerCommand(frame[1], BodyLetter(body, bodySize))) return AnswerCheck::WrongLetter;
    return AnswerCheck::Good;
}

size_t RequestFrameLength(const uint8_t* bytes, size_t size) {
    if (size < 2) return 0;
    const uint8_t letter = bytes[1];
    if (letter == kCommandRead) return 1 + kReadBodySize + kCrcSize;
    if (letter == kCommandWrite) {
        // The second copy of L stands right before the value: it gives the length.
        if (size < 7) return 0;
        return 1 + kWriteBodyHeadSize + bytes[6] + kCrcSize;
    }
    // Unlike 0, this tells the caller that more bytes will not help.
    return SIZE_MAX;
}

}  // namespace wire
