#include "nodebase/DeviceRecord.h"

#include "nodebase/RecordText.h"

// A meter of a few short texts is one 64-byte element of its node's array.
static_assert(sizeof(CDeviceRecord) <= 64);

CDeviceRecord::CDeviceRecord(const Bytes& bytes) { FromBytes(bytes.data()); }

std::string CDeviceRecord::Text(Field field) const {
    uint8_t text[nodebase::kTextFieldSize];
    m_fields.GetField(field, text);
    return nodebase::ReadTextField(text);
}

void CDeviceRecord::SetText(Field field, std::string_view value) {
    uint8_t text[nodebase::kTextFieldSize];
    m_fields.GetField(field, text);
    nodebase::WriteTextField(text, value);
    m_fields.SetField(field, text);
}

std::string CDeviceRecord::Name() const { return Text(kName); }
std::string CDeviceRecord::NetNumber() const { return Text(kNetNumber); }
std::string CDeviceRecord::IpAddress() const { return Text(kIpAddress); }
std::string CDeviceRecord::IpPort() const { return Text(kIpPort); }
std::string CDeviceRecord::Note() const { return Text(kNote); }
void CDeviceRecord::SetName(std::string_view text) { SetText(kName, text); }
void CDeviceRecord::SetNetNumber(std::string_view text) { SetText(kNetNumber, text); }
void CDeviceRecord::SetIpAddress(std::string_view text) { SetText(kIpAddress, text); }
void CDeviceRecord::SetIpPort(std::string_view text) { SetText(kIpPort, text); }
void CDeviceRecord::SetNote(std::string_view text) { SetText(kNote, text); }

int32_t CDeviceRecord::Selected() const {
    uint8_t value[4];
    m_fields.GetField(kSelected, value);
    return nodebase::ReadInt32(value);
}

void CDeviceRecord::SetSelected(int32_t selected) {
    uint8_t value[4];
    nodebase::WriteInt32(value, selected);
    m_fields.SetField(kSelected, value);
}

CDeviceRecord::Bytes CDeviceRecord::ToBytes() const {
    Bytes bytes;
    ToBytes(bytes.data());
    return bytes;
}

void CDeviceRecord::ToBytes(uint8_t* into) const { m_fields.CopyTo(into); }

void CDeviceRecord::FromBytes(const uint8_t* bytes) {
    m_fields.Assign(bytes, kNote + 1);  // every text ends at its last byte
}
