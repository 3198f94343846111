// Byte-level fixtures for NodeBase.dat, written out from the file layout by
// hand rather than through the code under test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nbtest {

using Bytes = std::vector<uint8_t>;

// Builds images of the node base file in memory and moves them to and from the disk, so that tests
// can compare whole files byte by byte. MakeFile writes the header and then each node, directly
// followed by its devices, through the small Append helpers. The header takes 200 + 4 + 1000 =
// 1204 bytes, a node 4 * 50 + 3 * 4 + 100 = 312 and a device 5 * 50 + 4 = 254. Texts are given as
// the bytes of the file, that is in Windows-1251.
inline void Append(Bytes& out, const std::string& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}
inline void AppendZeros(Bytes& out, std::size_t count) { out.insert(out.end(), count, 0); }
inline void AppendInt(Bytes& out, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    // Lowest byte first, whatever the machine's own order: 1 gives 01 00 00 00 and -1 gives four
    // times FF.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(bits >> shift));
}
// A 50-byte text field: the text, then zeros.
inline void AppendText(Bytes& out, const std::string& text) {
    // The text must fit in 50 bytes, because the unsigned count of zeros cannot go below nothing.
    Append(out, text);
    AppendZeros(out, 50 - text.size());
}

struct DeviceBytes {
    std::string name, netNumber, ipAddress, ipPort, note;
    int32_t selected = 0;
};
struct NodeBytes {
    std::string name, type, phone, note;
    int32_t reserved = 0, selected = 0;
    std::vector<DeviceBytes> devices;
    int32_t deviceCount = -1;  // -1: the real number of devices
};

inline void AppendDevice(Bytes& out, const DeviceBytes& d) {
    // The order of this list is the order in the file.
    for (const auto* text : {&d.name, &d.netNumber, &d.ipAddress, &d.ipPort, &d.note})
        AppendText(out, *text);
    AppendInt(out, d.selected);
}

inline void AppendNode(Bytes& out, const NodeBytes& n) {
    for (const auto* text : {&n.name, &n.type, &n.phone, &n.note}) AppendText(out, *text);
    AppendInt(out, n.reserved);
    AppendInt(out, n.selected);
    // A count given explicitly may disagree with the devices that follow, which makes a damaged
    // file.
    AppendInt(out, n.deviceCount >= 0 ? n.deviceCount : int32_t(n.devices.size()));
    AppendZeros(out, 100);
    for (const auto& d : n.devices) AppendDevice(out, d);
}

inline Bytes MakeFile(const std::vector<NodeBytes>& nodes, int32_t count = -1) {
    Bytes out;
    AppendZeros(out, 200);
    AppendInt(out, count >= 0 ? count : int32_t(nodes.size()));
    AppendZeros(out, 1000);
    for (const auto& n : nodes) AppendNode(out, n);
    return out;
}

inline Bytes ReadFileBytes(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty vector.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void PutInt(Bytes& bytes, std::size_t offset, int32_t value) {
    Bytes four;
    AppendInt(four, value);
    // Overwrites in place, so offset + 4 must lie within the image; offset 200 is the node count.
    std::copy(four.begin(), four.end(), bytes.begin() + std::ptrdiff_t(offset));
}

// Windows-1251 bytes of the texts the tests use.
inline const std::string kKotelnaya = "\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF";  // Котельная
inline const std::string kRaskhodomer1 =
    "\xD0\xE0\xF1\xF5\xEE\xE4\xEE\xEC\xE5\xF0\x20\x31";         // Расходомер 1
inline const std::string kDirect = "\xEF\xF0\xFF\xEC\xEE\xE5";  // прямое
inline const std::string kModem = "\xEC\xEE\xE4\xE5\xEC";       // модем

}  // namespace nbtest
