#include "transport/LibraryFolder.h"

#include <dlfcn.h>
#include <fstream>
#include <sstream>

namespace transport {

std::string LibraryFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string ReadTransportIni()
{
    const std::string folder = LibraryFolder();
    if (folder.empty())
        return {};
    std::ifstream file(folder + "/Transport.ini", std::ios::binary);
    if (!file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace transport
