#include "base/ChildProcess.h"

#include "base/ChildProcessSearch.h"

#include <cstdlib>
#include <string_view>

namespace fw {

using namespace search;

std::string FindProgram(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return {};
    if (HasSeparator(nameOrPath)) return IsProgramFile(nameOrPath) ? nameOrPath : std::string();
    const char* path = std::getenv("PATH");
    std::string_view folders = path && *path ? std::string_view(path) : kDefaultSearchPath;
    while (!folders.empty()) {
        const std::size_t cut = folders.find(kListSeparator);
        const std::string folder(folders.substr(0, cut));
        folders = cut == std::string_view::npos ? std::string_view() : folders.substr(cut + 1);
        if (folder.empty()) continue;  // the current folder is never searched
        if (std::string found = FindInFolder(folder, nameOrPath); !found.empty()) return found;
    }
    return {};
}

}  // namespace fw
