/*
 * Holds a node's fixed fields as the raw bytes of the file and decodes them on each access, while
 * setters write in place. The data part can therefore be saved without an encoding step, and the
 * reserved integer and the bytes behind a terminator survive a load and save. Devices are kept
 * apart in a vector, and access by index is range-checked.
 */
#include "nodebase/NodeRecord.h"

#include "nodebase/RecordText.h"

#include <cstring>

namespace {
// These offsets are the file format: four texts of 50 bytes fill 0 to 199, and two 4-byte integers
// end at 208, which is kDataSize. Moving one would misread existing files.
constexpr std::size_t kName = 0, kType = 50, kPhone = 100, kNote = 150, kReserved = 200,
                      kSelected = 204;
}

std::string CNodeRecord::Name() const { return nodebase::ReadTextField(&m_data[kName]); }
std::string CNodeRecord::ConnectionType() const { return nodebase::ReadTextField(&m_data[kType]); }
std::string CNodeRecord::Phone() const { return nodebase::ReadTextField(&m_data[kPhone]); }
std::string CNodeRecord::Note() const { return nodebase::ReadTextField(&m_data[kNote]); }

// A longer text is cut without notice. A shorter one leaves the old tail: "AB" written over "WXYZ"
// gives A, B, zero, Z, and reads back as "AB".
void CNodeRecord::SetName(std::string_view text) { nodebase::WriteTextField(&m_data[kName], text); }
void CNodeRecord::SetConnectionType(std::string_view text) {
    nodebase::WriteTextField(&m_data[kType], text);
}
void CNodeRecord::SetPhone(std::string_view text) {
    nodebase::WriteTextField(&m_data[kPhone], text);
}
void CNodeRecord::SetNote(std::string_view text) { nodebase::WriteTextField(&m_data[kNote], text); }

int32_t CNodeRecord::Reserved() const { return nodebase::ReadInt32(&m_data[kReserved]); }
void CNodeRecord::SetReserved(int32_t value) { nodebase::WriteInt32(&m_data[kReserved], value); }
int32_t CNodeRecord::Selected() const { return nodebase::ReadInt32(&m_data[kSelected]); }
void CNodeRecord::SetSelected(int32_t selected) {
    nodebase::WriteInt32(&m_data[kSelected], selected);
}

// The caller must supply 208 readable bytes. Devices are not touched.
void CNodeRecord::DataFromBytes(const uint8_t* bytes) {
    std::memcpy(m_data.data(), bytes, kDataSize);
    for (std::size_t field : {kName, kType, kPhone, kNote})
        nodebase::TerminateTextField(&m_data[field]);
}

CDeviceRecord CNodeRecord::GetDevice(int index) const {
    return IsDeviceIndex(index) ? m_devices[static_cast<std::size_t>(index)] : CDeviceRecord();
}

void CNodeRecord::SetDevice(int index, const CDeviceRecord& device) {
    if (IsDeviceIndex(index)) m_devices[static_cast<std::size_t>(index)] = device;
}

void CNodeRecord::AddDevice(const CDeviceRecord& device) { m_devices.push_back(device); }

// Later devices move down by one, so indexes held by a caller go stale.
void CNodeRecord::RemoveDeviceAt(int index) {
    if (IsDeviceIndex(index)) m_devices.erase(m_devices.begin() + index);
}

void CNodeRecord::Clear() {
    m_data.fill(0);
    m_devices.clear();
}
