// A record image of fixed fields held in little memory: each field trimmed
// of its trailing zero bytes, the trimmed fields back to back. A 50-byte text
// field is mostly zeros behind a short text, so a base of many thousands of
// records takes a fraction of its file's size. Nothing is lost: the bytes
// behind a text's terminator stay, only the zeros at a field's end are left
// out and given back when the image is rebuilt.
//
// Up to kInline packed bytes live inside the object, a longer packing in one
// heap block of its exact size. The packing is canonical (the lengths and the
// bytes follow from the image alone), so two images are equal exactly when
// their packings are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace nodebase {

// The length of `field` without its trailing zero bytes. Whole words first:
// the zeros behind a short text are most of a field.
inline std::size_t TrimmedLength(const uint8_t* field, std::size_t size) {
    for (uint64_t word = 0; size >= sizeof word; size -= sizeof word) {
        std::memcpy(&word, field + size - sizeof word, sizeof word);
        if (word != 0) break;
    }
    while (size > 0 && field[size - 1] == 0) --size;
    return size;
}

template <std::size_t... FieldSizes>
class PackedFields {
public:
    static constexpr std::size_t kFields = sizeof...(FieldSizes);
    static constexpr std::size_t kImageSize = (FieldSizes + ...);
    static constexpr std::array<std::size_t, kFields> kFieldSizes{FieldSizes...};
    static_assert(((FieldSizes > 0 && FieldSizes <= 255) && ...), "a length is one byte");

    PackedFields() = default;  // an image of zeros
    PackedFields(const PackedFields& other) { Store(other.m_lengths, other.Packed()); }
    PackedFields(PackedFields&& other) noexcept { Take(other); }
    PackedFields& operator=(const PackedFields& other) {
        if (this != &other) Store(other.m_lengths, other.Packed());
        return *this;
    }
    PackedFields& operator=(PackedFields&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~PackedFields() { Release(); }

    // The whole image: kImageSize bytes. The first `terminated` fields are
    // taken as if their last byte were zero (a text field's terminator).
    void Assign(const uint8_t* image, std::size_t terminated = 0) {
        uint8_t lengths[kFields];
        std::size_t total = 0;
        for (std::size_t f = 0, from = 0; f < kFields; from += kFieldSizes[f], ++f) {
            const std::size_t size = f < terminated ? kFieldSizes[f] - 1 : kFieldSizes[f];
            lengths[f] = static_cast<uint8_t>(TrimmedLength(image + from, size));
            total += lengths[f];
        }
        uint8_t* packed = Reserve(lengths, total);
        for (std::size_t f = 0, from = 0; f < kFields; from += kFieldSizes[f], ++f) {
            std::memcpy(packed, image + from, lengths[f]);
            packed += lengths[f];
        }
    }
    void CopyTo(uint8_t* image) const {
        CopyFields(Packed(), image, std::make_index_sequence<kFields>());
    }

    // One field: its kFieldSizes[index] bytes. The text and integer rules
    // over these are in nodebase/RecordText.h.
    void GetField(std::size_t index, uint8_t* into) const {
        Unpack(Packed() + Offset(index), m_lengths[index], kFieldSizes[index], into);
    }
    void SetField(std::size_t index, const uint8_t* from) {
        const std::size_t length = TrimmedLength(from, kFieldSizes[index]);
        const std::size_t offset = Offset(index);
        const uint8_t* packed = Packed();
        if (length == m_lengths[index] && std::memcmp(packed + offset, from, length) == 0) return;
        uint8_t lengths[kFields];
        std::memcpy(lengths, m_lengths, kFields);
        lengths[index] = static_cast<uint8_t>(length);
        uint8_t changed[kImageSize];
        const std::size_t after = offset + m_lengths[index];
        std::memcpy(changed, packed, offset);
        std::memcpy(changed + offset, from, length);
        std::memcpy(changed + offset + length, packed + after, Total() - after);
        Store(lengths, changed);
    }

    bool operator==(const PackedFields& other) const {
        return std::memcmp(m_lengths, other.m_lengths, kFields) == 0 &&
               std::memcmp(Packed(), other.Packed(), Total()) == 0;
    }

private:
    // Together with the lengths the object is 56 bytes: a record of a few
    // short texts needs no heap block.
    static constexpr std::size_t kInline = 56 - kFields;
    static_assert(kInline >= sizeof(uint8_t*), "room for the heap block's address");

    // Field by field, each field's size a constant here: the compiler zeroes
    // it with a few wide stores. One memset of the whole image is a string
    // instruction whose start costs more than all the copying (a save
    // rebuilds every record of the base).
    template <std::size_t... Index>
    void CopyFields(const uint8_t* packed, uint8_t* image, std::index_sequence<Index...>) const {
        ((std::memset(image, 0, kFieldSizes[Index]), CopyShort(packed, m_lengths[Index], image),
          packed += m_lengths[Index], image += kFieldSizes[Index]),
         ...);
    }
    // A field's few bytes: a call to memcpy would cost more than the copy.
    static void CopyShort(const uint8_t* from, std::size_t size, uint8_t* into) {
        std::size_t at = 0;
        for (uint64_t word; at + sizeof word <= size; at += sizeof word) {
            std::memcpy(&word, from + at, sizeof word);
            std::memcpy(into + at, &word, sizeof word);
        }
        for (; at < size; ++at) into[at] = from[at];
    }

    static void Unpack(const uint8_t* packed, std::size_t length, std::size_t size, uint8_t* into) {
        std::memcpy(into, packed, length);
        std::memset(into + length, 0, size - length);
    }

    std::size_t Offset(std::size_t index) const {
        std::size_t offset = 0;
        for (std::size_t f = 0; f < index; ++f) offset += m_lengths[f];
        return offset;
    }
    std::size_t Total() const { return Offset(kFields); }
    bool OnHeap() const { return Total() > kInline; }
    uint8_t* Heap() const {
        uint8_t* block = nullptr;
        std::memcpy(&block, m_inline, sizeof block);
        return block;
    }
    const uint8_t* Packed() const { return OnHeap() ? Heap() : m_inline; }

    // Replaces the content with packed bytes of the given lengths, which lie
    // outside this object.
    void Store(const uint8_t* lengths, const uint8_t* packed) {
        std::size_t total = 0;
        for (std::size_t f = 0; f < kFields; ++f) total += lengths[f];
        std::memcpy(Reserve(lengths, total), packed, total);
    }
    // Gives up the old content and takes the lengths; where the `total`
    // packed bytes go. A failed allocation leaves the object as it was.
    uint8_t* Reserve(const uint8_t* lengths, std::size_t total) {
        uint8_t* block = total > kInline ? new uint8_t[total] : nullptr;
        Release();
        std::memcpy(m_lengths, lengths, kFields);
        if (!block) return m_inline;
        std::memcpy(m_inline, &block, sizeof block);
        return block;
    }
    void Release() {
        if (OnHeap()) delete[] Heap();
        std::memset(m_lengths, 0, kFields);
    }
    // Moves the content of `other` here, leaving it an image of zeros.
    void Take(PackedFields& other) {
        std::memcpy(m_lengths, other.m_lengths, kFields);
        std::memcpy(m_inline, other.m_inline, kInline);
        std::memset(other.m_lengths, 0, kFields);
    }

    uint8_t m_lengths[kFields] = {};
    uint8_t m_inline[kInline] = {};  // the packed bytes, or the heap block's address
};

}  // namespace nodebase
