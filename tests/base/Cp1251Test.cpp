/*
 * Checks the conversion between Windows-1251 bytes and UTF-8 text from several sides. Every byte
 * has to survive decoding and encoding, but a table with two entries swapped would pass that too,
 * so the values are also compared with iconv and with a short list of known letters. The last test
 * feeds text that cannot be encoded and expects no result together with the offset of the first
 * bad character.
 */
#include "base/Cp1251.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

// glibc's own CP1251 table as an independent reference (it leaves 0x98 out).
std::string IconvDecode(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    // An empty string stands for a missing converter as well as for a byte that it rejects, so
    // callers must check for it before they compare.
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* pin = in;
    char* pout = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t r = iconv(cd, &pin, &inLeft, &pout, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return {};
    // iconv counts outLeft down as it writes: a letter of two bytes leaves 6 of 8, so 2 bytes are
    // returned.
    return std::string(out, sizeof out - outLeft);
}

TEST(Cp1251, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        // The constructor with a count keeps byte 0 as a string of length one; a C string would
        // end there and be empty.
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = fw::DecodeCp1251(byte);
        const auto back = fw::EncodeCp1251(utf8);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, byte) << "byte " << b;
    }
}

TEST(Cp1251, EveryByteDecodesAsTheSystemTable) {
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) continue;  // unassigned; checked below
        const std::string expected = IconvDecode(static_cast<unsigned char>(b));
        ASSERT_FALSE(expected.empty()) << "byte " << b;
        EXPECT_EQ(fw::DecodeCp1251(std::string(1, static_cast<char>(b))), expected) << "byte " << b;
    }
}

TEST(Cp1251, UnassignedByteMapsToTheControlOfTheSameValue) {
    EXPECT_EQ(fw::Cp1251ToUnicode(0x98), U'\u0098');
    EXPECT_EQ(fw::UnicodeToCp1251(U'\u0098'), 0x98);
}

TEST(Cp1251, KnownLetters) {
    struct Case {
        unsigned char byte;
        char32_t cp;
    };
    const Case cases[] = {{0xC0, U'А'},      {0xDF, U'Я'}, {0xE0, U'а'}, {0xFF, U'я'},
                          {0xA8, U'Ё'},      {0xB8, U'ё'}, {0xB9, U'№'}, {0x88, U'€'},
                          {0xA0, U'\u00A0'}, {0x41, U'A'}};
    for (const Case& c : cases) {
        EXPECT_EQ(fw::Cp1251ToUnicode(c.byte), c.cp);
        EXPECT_EQ(fw::UnicodeToCp1251(c.cp), c.byte);
    }
    EXPECT_EQ(fw::EncodeCp1251("Сетевой адрес:"),
              std::string("\xD1\xE5\xF2\xE5\xE2\xEE\xE9 \xE0\xE4\xF0\xE5\xF1:"));
}

TEST(Cp1251, UnencodableCharacterIsReportedWithItsPosition) {
    struct Case {
        const char* utf8;
        // Counted in bytes of the UTF-8 text, not in characters: "Узел " is four letters of two
        // bytes and a blank, so the next character is at 9.
        size_t badPos;
    };
    const Case cases[] = {
        {"ab\xE2\x9C\x93", 2},      // check mark
        {"\xC3\xA9t\xC3\xA9", 0},   // é
        {"Узел \xE4\xB8\xAD", 9},   // a CJK character after Cyrillic (2 bytes each)
        {"ok\xF0\x9F\x98\x80", 2},  // emoji outside the BMP
        {"ab\xFF", 2},              // malformed UTF-8
        {"ab\xD0", 2},              // truncated sequence
        {"\xC0\x80", 0},            // overlong NUL
        {"\xED\xA0\x80", 0},        // a surrogate
    };
    for (const Case& c : cases) {
        // A start value that no case expects, so a position that was not written is noticed, also
        // where 0 is the right answer.
        size_t pos = 12345;
        EXPECT_FALSE(fw::EncodeCp1251(c.utf8, &pos).has_value()) << c.utf8;
        EXPECT_EQ(pos, c.badPos) << c.utf8;
        EXPECT_FALSE(fw::IsCp1251Encodable(c.utf8));
    }
    EXPECT_TRUE(fw::IsCp1251Encodable("Ёлка № 5 — €"));
    EXPECT_TRUE(fw::IsCp1251Encodable(""));
}

}  // namespace
