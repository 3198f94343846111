/*
 * Keeps the fields of a device record right in its byte array, so that the array can go to the
 * file as it is. Getters and setters pass the address of a field to the shared text and integer
 * helpers. Bytes from outside enter through FromBytes, which the constructor uses too.
 */
#include "nodebase/DeviceRecord.h"

#include "nodebase/RecordText.h"

#include <cstring>

namespace {
// The note at 200 takes 50 bytes up to 249, and the flag fills 250 to 253, the end of the record.
// Moving an offset changes the file format.
constexpr std::size_t kName = 0, kNetNumber = 50, kIpAddress = 100, kIpPort = 150, kNote = 200,
                      kSelected = 250;
}

CDeviceRecord::CDeviceRecord(const Bytes& bytes) { FromBytes(bytes.data()); }

std::string CDeviceRecord::Name() const { return nodebase::ReadTextField(&m_bytes[kName]); }
std::string CDeviceRecord::NetNumber() const {
    return nodebase::ReadTextField(&m_bytes[kNetNumber]);
}
std::string CDeviceRecord::IpAddress() const {
    return nodebase::ReadTextField(&m_bytes[kIpAddress]);
}
std::string CDeviceRecord::IpPort() const { return nodebase::ReadTextField(&m_bytes[kIpPort]); }
std::string CDeviceRecord::Note() const { return nodebase::ReadTextField(&m_bytes[kNote]); }

void CDeviceRecord::SetName(std::string_view text) {
    nodebase::WriteTextField(&m_bytes[kName], text);
}
void CDeviceRecord::SetNetNumber(std::string_view text) {
    nodebase::WriteTextField(&m_bytes[kNetNumber], text);
}
void CDeviceRecord::SetIpAddress(std::string_view text) {
    nodebase::WriteTextField(&m_bytes[kIpAddress], text);
}
void CDeviceRecord::SetIpPort(std::string_view text) {
    nodebase::WriteTextField(&m_bytes[kIpPort], text);
}
void CDeviceRecord::SetNote(std::string_view text) {
    nodebase::WriteTextField(&m_bytes[kNote], text);
}

int32_t CDeviceRecord::Selected() const { return nodebase::ReadInt32(&m_bytes[kSelected]); }
void CDeviceRecord::SetSelected(int32_t selected) {
    nodebase::WriteInt32(&m_bytes[kSelected], selected);
}

void CDeviceRecord::FromBytes(const uint8_t* bytes) {
    std::memcpy(m_bytes.data(), bytes, kSize);
    // A text that came without a terminator is altered here, so ToBytes can then differ from the
    // input.
    for (std::size_t field : {kName, kNetNumber, kIpAddress, kIpPort, kNote})
        nodebase::TerminateTextField(&m_bytes[field]);
}
