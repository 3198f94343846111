#include "transport/PortMap.h"

#include "base/Cp1251.h"
#include "transport/AsciiText.h"

#include <cctype>
#include <sstream>

namespace wire {
namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string FindPortInIni(const std::string& iniText, int comNumber) {
    const std::string wantedKey = "COM" + std::to_string(comNumber);
    // An editor that marks UTF-8 puts a byte-order mark before the first section.
    std::istringstream lines{std::string(fw::WithoutUtf8Bom(iniText))};
    std::string line;
    bool inPorts = false;
    while (std::getline(lines, line)) {
        line = Trimmed(line);  // also drops the CR of CR LF
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            inPorts = close != std::string::npos &&
                      SameNoCase(Trimmed(line.substr(1, close - 1)), "Ports");
            continue;
        }
        const size_t eq = line.find('=');
        if (!inPorts || eq == std::string::npos) continue;
        if (SameNoCase(Trimmed(line.substr(0, eq)), wantedKey)) return Trimmed(line.substr(eq + 1));
    }
    return {};
}

std::string ResolvePortPath(const std::string& iniText, int comNumber) {
    std::string path = FindPortInIni(iniText, comNumber);
    // A key with an empty value also gets the default: COM3 becomes /dev/ttyS2.
    return path.empty() ? DefaultPortPath(comNumber) : path;
}

}  // namespace wire
