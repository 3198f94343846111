/*
 * Checks the functions that find the first character a field may not accept, and the conversion
 * from a UTF-8 byte offset to a character index. The finders return the index of the offending
 * character, or -1 when the whole text, an empty one included, is acceptable.
 */
#include "framework/FilterRules.h"

#include <gtest/gtest.h>

namespace {

TEST(FilterRules, FirstOffendingCharacter) {
    struct Case {
        const char* text;
        int digits;
        int decimal;
        int signedDecimal;
        int cp1251;
    };
    // In "1.5." the second point at index 3 is the fault, while a plain number already fails at
    // the first. A minus passes only in front and only when signs are allowed.
    const Case cases[] = {
        {"", -1, -1, -1, -1},   {"123", -1, -1, -1, -1}, {"12a3", 2, 2, 2, -1},
        {"1.5", 1, -1, -1, -1}, {"1.5.", 1, 3, 3, -1},   {"-1.5", 0, 0, -1, -1},
        {"1-5", 1, 1, 1, -1},   {"12 ✓", 2, 2, 2, 3},    {"Ёж №", 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(fw::FirstNonDigit(text), c.digits) << c.text;
        EXPECT_EQ(fw::FirstBadDecimal(text, false), c.decimal) << c.text;
        EXPECT_EQ(fw::FirstBadDecimal(text, true), c.signedDecimal) << c.text;
        EXPECT_EQ(fw::FirstNonCp1251(text), c.cp1251) << c.text;
    }
    EXPECT_EQ(fw::FirstLineBreak(QStringLiteral("ab\r\ncd")), 2);
    // The predicate tells which characters are allowed; the first one it refuses is 'b' at index
    // 2.
    EXPECT_EQ(fw::FirstOffending(QStringLiteral("aab"),
                                 [](const QString& t, int i) { return t[i] == 'a'; }),
              2);
}

TEST(FilterRules, Utf8OffsetToCharacterIndex) {
    const std::string text = "Узел 12";
    EXPECT_EQ(fw::CharIndexOfUtf8Offset(text, 0), 0);
    // Each Cyrillic letter takes two bytes, so offset 8 lies after four letters and 9 after the
    // space too. An offset past the end gives the length, 7.
    EXPECT_EQ(fw::CharIndexOfUtf8Offset(text, 8), 4);
    EXPECT_EQ(fw::CharIndexOfUtf8Offset(text, 9), 5);
    EXPECT_EQ(fw::CharIndexOfUtf8Offset(text, 100), 7);
}

}  // namespace
