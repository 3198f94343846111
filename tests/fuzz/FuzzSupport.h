// What the fuzz targets share: a check that stops the run with a message
// (libFuzzer then saves the input as a reproducer), a way to take fields out
// of the input, and a scratch folder for targets that need files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(condition) ((condition) ? void(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__))

// Takes fields off the front of the input; past its end everything is zero or empty.
class Input {
public:
    Input(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
    // A piece of at most `limit` bytes, its length taken from one byte.
    std::string Piece(std::size_t limit = 255) {
        std::size_t length = Byte();
        if (length > limit) length = limit;
        return Take(length);
    }
    std::string Rest() { return Take(m_size - m_pos); }
    std::size_t Left() const { return m_size - m_pos; }

private:
    std::string Take(std::size_t length) {
        if (length > m_size - m_pos) length = m_size - m_pos;
        std::string piece(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length;
        return piece;
    }
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// A folder of its own under $TMPDIR (or /tmp), made once per process.
std::string ScratchFolder();
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace fuzz
