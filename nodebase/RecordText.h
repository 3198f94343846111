// The 50-byte text fields of the node base records. A field holds Windows-1251
// bytes ended by a zero byte, so at most 49 characters; the bytes after the
// terminator carry no meaning and are left as they were when a shorter text
// is written (the file keeps them, readers ignore them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace nodebase {

inline constexpr std::size_t kTextFieldSize = 50;
inline constexpr std::size_t kMaxTextLength = kTextFieldSize - 1;

// The text up to its terminator; a field without one yields its first 49 bytes.
inline std::string ReadTextField(const uint8_t* field) {
    std::size_t length = 0;
    while (length < kMaxTextLength && field[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// Writes at most 49 bytes of text and its terminator; the rest stays untouched.
inline void WriteTextField(uint8_t* field, std::string_view text) {
    const std::size_t length = text.size() < kMaxTextLength ? text.size() : kMaxTextLength;
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

inline int32_t ReadInt32(const uint8_t* at) {
    const uint32_t value =
        uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    return static_cast<int32_t>(value);
}

inline void WriteInt32(uint8_t* at, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    at[0] = uint8_t(bits);
    at[1] = uint8_t(bits >> 8);
    at[2] = uint8_t(bits >> 16);
    at[3] = uint8_t(bits >> 24);
}

// The same on a field of a packed record (nodebase::PackedFields): the field
// is unpacked, read or changed, and packed again.
template <class Fields>
std::string ReadTextField(const Fields& fields, std::size_t index) {
    uint8_t field[kTextFieldSize];
    fields.GetField(index, field);
    return ReadTextField(field);
}

template <class Fields>
void WriteTextField(Fields& fields, std::size_t index, std::string_view text) {
    uint8_t field[kTextFieldSize];
    fields.GetField(index, field);
    WriteTextField(field, text);
    fields.SetField(index, field);
}

template <class Fields>
int32_t ReadInt32(const Fields& fields, std::size_t index) {
    uint8_t field[4];
    fields.GetField(index, field);
    return ReadInt32(field);
}

template <class Fields>
void WriteInt32(Fields& fields, std::size_t index, int32_t value) {
    uint8_t field[4];
    WriteInt32(field, value);
    fields.SetField(index, field);
}

}  // namespace nodebase
