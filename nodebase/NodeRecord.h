// One metering node: a 208-byte data part and its meters, in order.
//
// Data part layout (offset, size): name 0/50, connection type 50/50, phone
// 100/50, note 150/50 (Windows-1251 texts), reserved 200/4, selected 204/4
// (int32 little-endian). The reserved integer is kept as read. The data part
// is kept packed in memory, as a device's bytes are (nodebase::PackedFields).
#pragma once

#include "nodebase/DeviceRecord.h"
#include "nodebase/PackedFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The four connection type texts, as stored (Windows-1251 bytes).
namespace nodebase {
inline constexpr std::string_view kTypeDirect = "\xEF\xF0\xFF\xEC\xEE\xE5";  // "прямое"
inline constexpr std::string_view kTypeModem = "\xEC\xEE\xE4\xE5\xEC";       // "модем"
inline constexpr std::string_view kTypeUdp = "IP network(UDP)";
inline constexpr std::string_view kTypeTcp = "IP network(TCP)";

inline bool IsIpType(std::string_view type) { return type == kTypeUdp || type == kTypeTcp; }
}  // namespace nodebase

class CNodeRecord {
public:
    static constexpr std::size_t kDataSize = 208;
    using DataBytes = std::array<uint8_t, kDataSize>;

    CNodeRecord() = default;  // zero data part, no devices
    virtual ~CNodeRecord() = default;
    CNodeRecord(const CNodeRecord&) = default;
    CNodeRecord& operator=(const CNodeRecord&) = default;
    CNodeRecord(CNodeRecord&&) noexcept = default;
    CNodeRecord& operator=(CNodeRecord&&) noexcept = default;

    // Texts are Windows-1251 bytes; a setter keeps at most 49 of them.
    std::string Name() const;
    std::string ConnectionType() const;
    std::string Phone() const;
    std::string Note() const;
    void SetName(std::string_view text);
    void SetConnectionType(std::string_view text);
    void SetPhone(std::string_view text);
    void SetNote(std::string_view text);

    int32_t Reserved() const;
    void SetReserved(int32_t value);
    int32_t Selected() const;
    void SetSelected(int32_t selected);

    // The data part exactly as it lies in the file (devices not included).
    DataBytes DataToBytes() const;
    void DataToBytes(uint8_t* into) const;     // kDataSize bytes
    void DataFromBytes(const uint8_t* bytes);  // kDataSize bytes; every text gets a terminator

    int GetDeviceCount() const { return static_cast<int>(m_devices.size()); }
    // Out-of-range indexes: GetDevice gives an empty record, the others do nothing.
    CDeviceRecord GetDevice(int index) const;
    // The 254 bytes of a device written into `into`, for the file writer
    // (no copy of the record); index in range.
    void DeviceToBytes(int index, uint8_t* into) const {
        m_devices[static_cast<std::size_t>(index)].ToBytes(into);
    }
    void SetDevice(int index, const CDeviceRecord& device);
    void AddDevice(CDeviceRecord device);
    void RemoveDeviceAt(int index);
    void ReserveDevices(std::size_t count) { m_devices.reserve(count); }

    // Zeroes the data part and drops every device.
    void Clear();

private:
    bool IsDeviceIndex(int index) const { return index >= 0 && index < GetDeviceCount(); }

    enum Field : std::size_t { kName, kType, kPhone, kNote, kReserved, kSelected };

    using Fields = nodebase::PackedFields<50, 50, 50, 50, 4, 4>;
    static_assert(Fields::kImageSize == kDataSize);
    Fields m_data;
    std::vector<CDeviceRecord> m_devices;
};
