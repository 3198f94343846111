// One meter of a metering node: five 50-byte Windows-1251 texts and the
// selected flag, exactly 254 bytes in the file, copied by value.
//
// Layout (offset, size): name 0/50, network number 50/50, IP address 100/50,
// IP port 150/50, note 200/50, selected 250/4 (int32 little-endian).
//
// In memory the 254 bytes are kept packed (nodebase::PackedFields): a base of
// hundreds of thousands of meters would otherwise hold mostly zeros. ToBytes
// gives back every byte as it was read or set.
#pragma once

#include "nodebase/PackedFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CDeviceRecord {
public:
    static constexpr std::size_t kSize = 254;
    using Bytes = std::array<uint8_t, kSize>;

    CDeviceRecord() = default;  // all 254 bytes zero
    explicit CDeviceRecord(const Bytes& bytes);
    virtual ~CDeviceRecord() = default;
    CDeviceRecord(const CDeviceRecord&) = default;
    CDeviceRecord& operator=(const CDeviceRecord&) = default;
    CDeviceRecord(CDeviceRecord&&) noexcept = default;
    CDeviceRecord& operator=(CDeviceRecord&&) noexcept = default;

    // Texts are Windows-1251 bytes; a setter keeps at most 49 of them.
    std::string Name() const;
    std::string NetNumber() const;
    std::string IpAddress() const;
    std::string IpPort() const;
    std::string Note() const;
    void SetName(std::string_view text);
    void SetNetNumber(std::string_view text);
    void SetIpAddress(std::string_view text);
    void SetIpPort(std::string_view text);
    void SetNote(std::string_view text);

    int32_t Selected() const;
    void SetSelected(int32_t selected);

    // The record exactly as it lies in the file.
    Bytes ToBytes() const;
    void ToBytes(uint8_t* into) const;     // kSize bytes
    void FromBytes(const uint8_t* bytes);  // kSize bytes; every text gets a terminator

    bool operator==(const CDeviceRecord& other) const { return m_fields == other.m_fields; }

private:
    enum Field : std::size_t { kName, kNetNumber, kIpAddress, kIpPort, kNote, kSelected };

    using Fields = nodebase::PackedFields<50, 50, 50, 50, 50, 4>;
    static_assert(Fields::kImageSize == kSize);
    Fields m_fields;
};
