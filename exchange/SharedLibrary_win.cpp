#include "exchange/SharedLibrary.h"

#include "base/SystemError.h"
#include "base/WinText.h"

bool SharedLibrary::Open(const std::string& path) {
    Close();
    // The library's own dependencies are looked for beside it first, as in
    // the program folder of an installation.
    handle_ = reinterpret_cast<void*>(
        ::LoadLibraryExW(fw::Wide(path).c_str(), nullptr,
                         LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
    if (!handle_) error_ = fw::SystemErrorText(static_cast<int>(::GetLastError()));
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) const {
    if (!handle_) return nullptr;
    void* address = reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
    if (!address) error_ = std::string("no export ") + name;
    return address;
}

void SharedLibrary::Close() {
    if (!handle_) return;
    ::FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
}
