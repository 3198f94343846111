/*
 * Finds Transport.ini and returns its text, trying the folder of the loaded library before the
 * user's configuration folder.
 */
#include "transport/LibraryFolder.h"

#include "base/XdgFolders.h"

#include <dlfcn.h>
#include <fstream>
#include <sstream>

namespace transport {

std::string LibraryFolder() {
    Dl_info info{};
    // Looks up the module that contains this very function, so the result is the library's path
    // and not the host program's.
    if (::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

namespace {

// False when the folder is empty or holds no readable Transport.ini.
bool ReadIniIn(const std::string& folder, std::string& text) {
    if (folder.empty()) return false;
    std::ifstream file(folder + "/Transport.ini", std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return true;
}

}  // namespace

std::string ReadTransportIni() {
    std::string text;
    // A readable but empty file also counts as found, and the second folder is then not tried.
    if (ReadIniIn(LibraryFolder(), text)) return text;
    const std::string config = fw::XdgConfigHome();
    if (!config.empty() && ReadIniIn(config + "/talvik", text)) return text;
    return {};
}

}  // namespace transport
