// std::filesystem paths from and to the program's UTF-8 text. The narrow
// string constructor and path::string() would take the bytes in another
// encoding on Windows, so paths cross between the two only here. No Qt.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fw {

inline std::filesystem::path FsPath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace fw
