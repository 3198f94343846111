// A shared library loaded at run time (dlopen / LoadLibraryExW), unloaded when
// closed or destroyed.
#pragma once

#include <string>

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary() { Close(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the file; false when it cannot be loaded (Error() says why).
    bool Open(const std::string& path);
    // The address of an exported symbol, or nullptr.
    void* Symbol(const char* name) const;
    bool IsOpen() const { return handle_ != nullptr; }
    void Close();
    // The system's reason for the last failure.
    const std::string& Error() const { return error_; }

private:
    void* handle_ = nullptr;
    mutable std::string error_;
};
