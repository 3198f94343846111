#include "nodebase/DeviceRecord.h"

#include "nodebase/RecordText.h"

// A meter of a few short texts is one 64-byte element of its node's array.
static_assert(sizeof(CDeviceRecord) <= 64);

using nodebase::ReadInt32;
using nodebase::ReadTextField;
using nodebase::WriteInt32;
using nodebase::WriteTextField;

CDeviceRecord::CDeviceRecord(const Bytes& bytes) { FromBytes(bytes.data()); }

std::string CDeviceRecord::Name() const { return ReadTextField(m_fields, kName); }
std::string CDeviceRecord::NetNumber() const { return ReadTextField(m_fields, kNetNumber); }
std::string CDeviceRecord::IpAddress() const { return ReadTextField(m_fields, kIpAddress); }
std::string CDeviceRecord::IpPort() const { return ReadTextField(m_fields, kIpPort); }
std::string CDeviceRecord::Note() const { return ReadTextField(m_fields, kNote); }
void CDeviceRecord::SetName(std::string_view text) { WriteTextField(m_fields, kName, text); }
void CDeviceRecord::SetNetNumber(std::string_view text) {
    WriteTextField(m_fields, kNetNumber, text);
}
void CDeviceRecord::SetIpAddress(std::string_view text) {
    WriteTextField(m_fields, kIpAddress, text);
}
void CDeviceRecord::SetIpPort(std::string_view text) { WriteTextField(m_fields, kIpPort, text); }
void CDeviceRecord::SetNote(std::string_view text) { WriteTextField(m_fields, kNote, text); }

int32_t CDeviceRecord::Selected() const { return ReadInt32(m_fields, kSelected); }
void CDeviceRecord::SetSelected(int32_t selected) { WriteInt32(m_fields, kSelected, selected); }

CDeviceRecord::Bytes CDeviceRecord::ToBytes() const {
    Bytes bytes;
    ToBytes(bytes.data());
    return bytes;
}

void CDeviceRecord::ToBytes(uint8_t* into) const { m_fields.CopyTo(into); }

void CDeviceRecord::FromBytes(const uint8_t* bytes) {
    m_fields.Assign(bytes, kNote + 1);  // every text ends at its last byte
}
