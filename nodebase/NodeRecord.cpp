#include "nodebase/NodeRecord.h"

#include "nodebase/RecordText.h"

#include <utility>

std::string CNodeRecord::Text(Field field) const {
    uint8_t text[nodebase::kTextFieldSize];
    m_data.GetField(field, text);
    return nodebase::ReadTextField(text);
}

void CNodeRecord::SetText(Field field, std::string_view value) {
    uint8_t text[nodebase::kTextFieldSize];
    m_data.GetField(field, text);
    nodebase::WriteTextField(text, value);
    m_data.SetField(field, text);
}

int32_t CNodeRecord::Integer(Field field) const {
    uint8_t value[4];
    m_data.GetField(field, value);
    return nodebase::ReadInt32(value);
}

void CNodeRecord::SetInteger(Field field, int32_t value) {
    uint8_t bytes[4];
    nodebase::WriteInt32(bytes, value);
    m_data.SetField(field, bytes);
}

std::string CNodeRecord::Name() const { return Text(kName); }
std::string CNodeRecord::ConnectionType() const { return Text(kType); }
std::string CNodeRecord::Phone() const { return Text(kPhone); }
std::string CNodeRecord::Note() const { return Text(kNote); }
void CNodeRecord::SetName(std::string_view text) { SetText(kName, text); }
void CNodeRecord::SetConnectionType(std::string_view text) { SetText(kType, text); }
void CNodeRecord::SetPhone(std::string_view text) { SetText(kPhone, text); }
void CNodeRecord::SetNote(std::string_view text) { SetText(kNote, text); }

int32_t CNodeRecord::Reserved() const { return Integer(kReserved); }
void CNodeRecord::SetReserved(int32_t value) { SetInteger(kReserved, value); }
int32_t CNodeRecord::Selected() const { return Integer(kSelected); }
void CNodeRecord::SetSelected(int32_t selected) { SetInteger(kSelected, selected); }

CNodeRecord::DataBytes CNodeRecord::DataToBytes() const {
    DataBytes bytes;
    DataToBytes(bytes.data());
    return bytes;
}

void CNodeRecord::DataToBytes(uint8_t* into) const { m_data.CopyTo(into); }

void CNodeRecord::DataFromBytes(const uint8_t* bytes) {
    m_data.Assign(bytes, kNote + 1);  // every text ends at its last byte
}

CDeviceRecord CNodeRecord::GetDevice(int index) const {
    return IsDeviceIndex(index) ? m_devices[static_cast<std::size_t>(index)] : CDeviceRecord();
}

void CNodeRecord::SetDevice(int index, const CDeviceRecord& device) {
    if (IsDeviceIndex(index)) m_devices[static_cast<std::size_t>(index)] = device;
}

void CNodeRecord::AddDevice(CDeviceRecord device) { m_devices.push_back(std::move(device)); }

void CNodeRecord::RemoveDeviceAt(int index) {
    if (IsDeviceIndex(index)) m_devices.erase(m_devices.begin() + index);
}

void CNodeRecord::Clear() {
    m_data = Fields();
    m_devices.clear();
}
