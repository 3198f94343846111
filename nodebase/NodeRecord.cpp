#include "nodebase/NodeRecord.h"

#include "nodebase/RecordText.h"

#include <utility>

using nodebase::ReadInt32;
using nodebase::ReadTextField;
using nodebase::WriteInt32;
using nodebase::WriteTextField;

std::string CNodeRecord::Name() const { return ReadTextField(m_data, kName); }
std::string CNodeRecord::ConnectionType() const { return ReadTextField(m_data, kType); }
std::string CNodeRecord::Phone() const { return ReadTextField(m_data, kPhone); }
std::string CNodeRecord::Note() const { return ReadTextField(m_data, kNote); }
void CNodeRecord::SetName(std::string_view text) { WriteTextField(m_data, kName, text); }
void CNodeRecord::SetConnectionType(std::string_view text) { WriteTextField(m_data, kType, text); }
void CNodeRecord::SetPhone(std::string_view text) { WriteTextField(m_data, kPhone, text); }
void CNodeRecord::SetNote(std::string_view text) { WriteTextField(m_data, kNote, text); }

int32_t CNodeRecord::Reserved() const { return ReadInt32(m_data, kReserved); }
void CNodeRecord::SetReserved(int32_t value) { WriteInt32(m_data, kReserved, value); }
int32_t CNodeRecord::Selected() const { return ReadInt32(m_data, kSelected); }
void CNodeRecord::SetSelected(int32_t selected) { WriteInt32(m_data, kSelected, selected); }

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

// Later devices move down by one, so indexes held by a caller go stale.
void CNodeRecord::RemoveDeviceAt(int index) {
    if (IsDeviceIndex(index)) m_devices.erase(m_devices.begin() + index);
}

void CNodeRecord::Clear() {
    m_data = Fields();
    m_devices.clear();
}
