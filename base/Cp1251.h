// The Windows-1251 code page: the only place where program text (UTF-8)
// meets the bytes of NodeBase.dat, the settings file and the report.
//
// The table is the one Windows and the WHATWG encoding standard use. Byte
// 0x98 has no letter assigned; it decodes to U+0098 (the C1 control of the
// same value) and U+0098 encodes back to 0x98, so every byte string survives
// a decode/encode round trip unchanged. Nothing is ever replaced silently: a
// character outside the code page makes encoding fail and says where.
//
// No Qt here, so code below the windows can use it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// Windows-1251 bytes to UTF-8. Exact for all 256 byte values.
std::string DecodeCp1251(std::string_view bytes);

// The code point that one byte stands for.
char32_t Cp1251ToUnicode(unsigned char byte);

// The byte for one code point, or nothing when the code page lacks it.
std::optional<unsigned char> UnicodeToCp1251(char32_t codePoint);

// True when the code page holds the code point.
inline bool IsCp1251Char(char32_t codePoint) { return UnicodeToCp1251(codePoint).has_value(); }

// UTF-8 to Windows-1251 bytes. On failure returns nothing and, when badPos
// is given, stores the byte offset in utf8 of the first character that has
// no byte (or of the first malformed UTF-8 sequence).
std::optional<std::string> EncodeCp1251(std::string_view utf8, std::size_t* badPos = nullptr);

// True when EncodeCp1251 would succeed.
bool IsCp1251Encodable(std::string_view utf8);

// True for well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF). Windows-1251 text with Cyrillic letters practically never
// is: its letters are bytes of the upper half that do not form sequences.
bool IsValidUtf8(std::string_view bytes);

// The text without a UTF-8 byte-order mark at its start.
std::string_view WithoutUtf8Bom(std::string_view text);

}  // namespace fw
