// The platform's path separators: "/" here, "\\/" on Windows. No Qt.
#pragma once

#include <string_view>

namespace fw {

#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

}  // namespace fw
