/*
 * Loads a library with dlopen, looks up its exports and keeps the reason of a failure as text for
 * the caller.
 */
#include "exchange/SharedLibrary.h"

#include <dlfcn.h>

bool SharedLibrary::Open(const std::string& path) {
    // Releases a library opened earlier, whose handle would otherwise be overwritten.
    Close();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        error_ = reason ? reason : "dlopen failed";
    }
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) const {
    if (!handle_) return nullptr;
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address) error_ = std::string("no export ") + name;
    return address;
}

void SharedLibrary::Close() {
    if (!handle_) return;
    dlclose(handle_);
    handle_ = nullptr;
}
