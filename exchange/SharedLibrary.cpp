/*
 * Wraps the platform's run-time loader around one handle, held from a successful Open until Close.
 * Failures to load or to find a symbol leave their reason in error_, which a later success does
 * not clear.
 */
#include "exchange/SharedLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

bool SharedLibrary::Open(const std::string& path) {
    // The old library goes first, even if the new one then fails to load, so addresses taken from
    // it must no longer be used.
    Close();
#if defined(_WIN32)
    handle_ = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
    if (!handle_) error_ = "LoadLibrary failed: " + std::to_string(GetLastError());
#else
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        // dlerror may return null, which must not be assigned to a std::string.
        const char* reason = dlerror();
        error_ = reason ? reason : "dlopen failed";
    }
#endif
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) const {
    if (!handle_) return nullptr;
#if defined(_WIN32)
    void* address = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
    dlerror();
    void* address = dlsym(handle_, name);
#endif
    if (!address) error_ = std::string("no export ") + name;
    return address;
}

void SharedLibrary::Close() {
    if (!handle_) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
    // Cleared so that a second Close, such as the destructor's, does nothing.
    handle_ = nullptr;
}
