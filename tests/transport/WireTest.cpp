// Frames, CRC, the expected-length rule and answer validation.
#include "transport/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Crc16Modbus, CheckValueOfTheStandardString) {
    const std::string text = "123456789";
    EXPECT_EQ(wire::Crc16Modbus(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
              0x4B37);
}

// Zero length comes with a null pointer here, so the function has to rely on the length alone and
// must not read through the pointer.
TEST(Crc16Modbus, EmptyInputGivesInitialValue) { EXPECT_EQ(wire::Crc16Modbus(nullptr, 0), 0xFFFF); }

// Published Modbus frames with their check bytes, and single bytes (the
// lowest, highest and a lone high or low bit).
TEST(Crc16Modbus, KnownFramesAndSingleBytes) {
    struct Case {
        Bytes bytes;
        uint16_t crc;
    };
    // The expected values are whole 16-bit numbers, while the wire carries the low byte first:
    // 0xCDC5 travels as C5 CD.
    const Case cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0xCDC5},
        {{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}, 0x8776},
        {{0x00}, 0x40BF},
        {{0xFF}, 0x00FF},
        {{0x01}, 0x807E},
        {{0x80}, 0xE0BE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wire::Crc16Modbus(c.bytes.data(), c.bytes.size()), c.crc)
            << "first byte " << int(c.bytes[0]) << ", " << c.bytes.size() << " bytes";
}

TEST(RequestFrame, ReadOfParameter8AtAddress1) {
    // The body holds the letter, then the parameter number and the length as two bytes each, high
    // byte first: 00 08 is 8 and 00 01 is 1. Address and check bytes are not part of it, so the
    // frame is 1 + 5 + 2 = 8 bytes.
    const Bytes body{0x66, 0x00, 0x08, 0x00, 0x01};
    const Bytes frame = wire::BuildRequestFrame(1, body.data(), body.size());
    ASSERT_EQ(frame.size(), 8u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 6), (Bytes{0x01, 0x66, 0x00, 0x08, 0x00, 0x01}));
    // The check covers address and body only, the first 6 bytes. CrcMatches below gets all 8,
    // because it finds the check bytes at the end itself.
    const uint16_t crc = wire::Crc16Modbus(frame.data(), 6);
    EXPECT_EQ(frame[6], crc & 0xFF);  // low byte first
    EXPECT_EQ(frame[7], crc >> 8);
    EXPECT_TRUE(wire::CrcMatches(frame.data(), frame.size()));
}

TEST(RequestFrame, WriteCarriesTheWholeBody) {
    // Parameter 0x0028 is 40 and the length is 1. A write repeats the length in one byte before
    // the value, which here is 0x19.
    const Bytes body{0x65, 0x00, 0x28, 0x00, 0x01, 0x01, 0x19};
    const Bytes frame = wire::BuildRequestFrame(7, body.data(), body.size());
    ASSERT_EQ(frame.size(), body.size() + 3);
    EXPECT_EQ(frame[0], 7);
    EXPECT_EQ(Bytes(frame.begin() + 1, frame.end() - 2), body);
    // The receiving side's length rule must agree with what the builder made: 7 body bytes and 3
    // around them give 10.
    EXPECT_EQ(wire::RequestFrameLength(frame.data(), frame.size()), frame.size());
}

// The result is 0 while more bytes are needed, SIZE_MAX when the letter starts no known request,
// and otherwise the length of the whole frame. A read is fixed at 8, so two bytes settle it. A
// write needs its seventh byte, the copy of the length: 7 + 4 + 2 = 13.
TEST(RequestFrameLength, KnownFromTheFirstBytes) {
    const Bytes read{0x01, 0x66, 0x00};
    EXPECT_EQ(wire::RequestFrameLength(read.data(), 1), 0u);
    EXPECT_EQ(wire::RequestFrameLength(read.data(), 2), 8u);
    const Bytes write{0x01, 0x65, 0x00, 0x04, 0x00, 0x04, 0x04};
    EXPECT_EQ(wire::RequestFrameLength(write.data(), 6), 0u);
    EXPECT_EQ(wire::RequestFrameLength(write.data(), 7), 13u);
    // The two-byte length says 4 and the copy says 3. The copy wins: 7 + 3 + 2 = 12.
    const Bytes mismatch{0x01, 0x65, 0x00, 0x04, 0x00, 0x04, 0x03};
    EXPECT_EQ(wire::RequestFrameLength(mismatch.data(), 7),
              12u);  // framed by the copy before the value
    const Bytes junk{0x01, 0x42};
    EXPECT_EQ(wire::RequestFrameLength(junk.data(), 2), SIZE_MAX);
}

struct LengthCase {
    const char* name;
    Bytes body;
    // The first three bytes of the answer: address, letter, then a data count or a code. No size
    // is passed along with them, so each case must supply all three.
    Bytes head;
    size_t expected;
};

class ExpectedLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ExpectedLength, FollowsTheRule) {
    const LengthCase& c = GetParam();
    EXPECT_EQ(wire::ExpectedAnswerLength(c.body.data(), c.body.size(), c.head.data()), c.expected);
}

// Each answer has 5 bytes around its data: address, letter, third byte and two check bytes. A
// float read gives 5 + 4 = 9. A text read asks for length 0, so the answer's own count decides:
// 150 makes 155. An error sets bit 0x80 in the letter (0x66 becomes 0xE6); code 1 still carries
// the requested length, the other codes carry nothing.
INSTANTIATE_TEST_SUITE_P(
    Wire, ExpectedLength,
    ::testing::Values(
        LengthCase{"ReadFloat", {0x66, 0, 5, 0, 4}, {1, 0x66, 4}, 9},
        LengthCase{"ReadByte", {0x66, 0, 8, 0, 1}, {1, 0x66, 1}, 6},
        LengthCase{"ReadText150", {0x66, 0, 80, 0, 0}, {1, 0x66, 150}, 155},
        LengthCase{"ReadTextEmpty", {0x66, 0, 80, 0, 0}, {1, 0x66, 0}, 5},
        LengthCase{"WriteAck", {0x65, 0, 4, 0, 4, 4, 0, 0, 0, 0}, {1, 0x65, 0}, 5},
        LengthCase{"Code1CarriesL", {0x66, 0, 40, 0, 1}, {1, 0xE6, 1}, 6},
        LengthCase{"Code1OnWriteCarriesL", {0x65, 0, 4, 0, 4, 4, 1, 2, 3, 4}, {1, 0xE5, 1}, 9},
        LengthCase{"Code2", {0x66, 0, 176, 0, 4}, {1, 0xE6, 2}, 5},
        LengthCase{"Code6", {0x65, 0, 4, 0, 4, 4, 0, 0, 0, 0}, {1, 0xE5, 6}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Without an answer at hand the bound takes the largest count a byte can hold for a text read: 255
// + 5 = 260.
TEST(LongestAnswer, TextReadMayCarry255Bytes) {
    const Bytes text{0x66, 0, 80, 0, 0};
    const Bytes flt{0x66, 0, 5, 0, 4};
    const Bytes write{0x65, 0, 40, 0, 1, 1, 25};
    EXPECT_EQ(wire::LongestAnswerLength(text.data(), text.size()), 260u);
    EXPECT_EQ(wire::LongestAnswerLength(flt.data(), flt.size()), 9u);
    EXPECT_EQ(wire::LongestAnswerLength(write.data(), write.size()), 6u);  // code 1 with the value
}

Bytes WithCrc(Bytes frame) {
    wire::AppendCrc(frame);
    return frame;
}

// Flipping one bit of the last byte leaves length, address and letter right, so only the check
// bytes can be the reason for refusal.
Bytes BadCrc(Bytes frame) {
    wire::AppendCrc(frame);
    frame.back() ^= 0x01;
    return frame;
}

struct AnswerCase {
    const char* name;
    Bytes body;
    Bytes frame;
    wire::AnswerCheck expected;
};

class AnswerValidation : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerValidation, JudgesTheFrame) {
    const AnswerCase& c = GetParam();
    EXPECT_EQ(wire::CheckAnswer(c.frame.data(), c.frame.size(), 1, c.body.data(), c.body.size()),
              c.expected);
}

const Bytes kReadFlow{0x66, 0, 5, 0, 4};
const Bytes kReadDate{0x66, 0, 80, 0, 0};
// The last four bytes are a float with its low byte first: 00 00 20 41 is 0x41200000, or 10.0.
const Bytes kWriteZone{0x65, 0, 4, 0, 4, 4, 0, 0, 0x20, 0x41};

// Apart from TooShort and BadCrc, the frames here carry correct check bytes, so each refusal comes
// from the one property its name tells. LongerThanN is 10 bytes where a count of 4 allows 9.
// Code2WithData is 6 where code 2 allows 5. An answer reporting a device error is still Good,
// since only the framing is judged.
INSTANTIATE_TEST_SUITE_P(
    Wire, AnswerValidation,
    ::testing::Values(
        AnswerCase{"GoodFloat", kReadFlow, WithCrc({1, 0x66, 4, 0, 0, 0x80, 0x3F}),
                   wire::AnswerCheck::Good},
        AnswerCase{"GoodText", kReadDate, WithCrc({1, 0x66, 3, 'a', 'b', 'c'}),
                   wire::AnswerCheck::Good},
        AnswerCase{"GoodAck", kWriteZone, WithCrc({1, 0x65, 0}), wire::AnswerCheck::Good},
        AnswerCase{"DeviceErrorIsAGoodFrame", kWriteZone, WithCrc({1, 0xE5, 6}),
                   wire::AnswerCheck::Good},
        AnswerCase{"Code1WithValue", kReadFlow, WithCrc({1, 0xE6, 1, 1, 2, 3, 4}),
                   wire::AnswerCheck::Good},
        AnswerCase{"BadCrc", kReadFlow, BadCrc({1, 0x66, 4, 0, 0, 0x80, 0x3F}),
                   wire::AnswerCheck::BadCrc},
        AnswerCase{"OtherAddress", kReadFlow, WithCrc({2, 0x66, 4, 0, 0, 0x80, 0x3F}),
                   wire::AnswerCheck::WrongAddress},
        AnswerCase{"OtherLetter", kReadFlow, WithCrc({1, 0x65, 4, 0, 0, 0x80, 0x3F}),
                   wire::AnswerCheck::WrongLetter},
        AnswerCase{"OtherLetterWithErrorBit", kReadFlow, WithCrc({1, 0xE5, 2}),
                   wire::AnswerCheck::WrongLetter},
        AnswerCase{"TooShort", kReadFlow, Bytes{1, 0x66, 4}, wire::AnswerCheck::WrongLength},
        AnswerCase{"LongerThanN", kReadFlow, WithCrc({1, 0x66, 4, 0, 0, 0x80, 0x3F, 0}),
                   wire::AnswerCheck::WrongLength},
        AnswerCase{"Code2WithData", kReadFlow, WithCrc({1, 0xE6, 2, 0}),
                   wire::AnswerCheck::WrongLength}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LeadingNoise, DropsBytesThatCannotStartTheAnswer) {
    // The function is told the letter but not the address, so a start is recognised by the byte
    // after it: 01 is followed by 66, which leaves three bytes to drop. The letter with its error
    // bit, E6, counts too.
    const Bytes stream{0x00, 0xFF, 0x0D, 0x01, 0x66, 0x04};
    EXPECT_EQ(wire::LeadingNoise(stream.data(), stream.size(), 0x66), 3u);
    const Bytes errorAnswer{0x01, 0xE6, 0x02};
    EXPECT_EQ(wire::LeadingNoise(errorAnswer.data(), errorAnswer.size(), 0x66), 0u);
    const Bytes single{0x42};
    EXPECT_EQ(wire::LeadingNoise(single.data(), single.size(), 0x66),
              0u);  // judged when the next byte comes
}

}  // namespace
