// COMn → device path. The default is /dev/ttyS{n-1} (\\.\COMn on Windows);
// Transport.ini beside the library may name another path per port in its
// [Ports] section.
#pragma once

#include <string>

namespace wire {

// Looks COM<n> up in the [Ports] section of the INI text (names compared
// without regard to case, LF or CR LF line ends). Empty when it is not there.
std::string FindPortInIni(const std::string& iniText, int comNumber);

std::string DefaultPortPath(int comNumber);

// The device path for COM<n>, given the INI text (maybe empty).
std::string ResolvePortPath(const std::string& iniText, int comNumber);

}  // namespace wire
