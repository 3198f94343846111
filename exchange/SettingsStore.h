// The application's settings store as the engine sees it: integers and
// strings by section and key, read and written one value at a time. The
// main window provides it over the framework's private-profile file.
#pragma once

#include <cstdint>
#include <string>

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    // The stored integer, or def when the key is absent.
    virtual int32_t GetProfileInt(const std::string& section, const std::string& key,
                                  int32_t def) = 0;
    virtual void WriteProfileInt(const std::string& section, const std::string& key,
                                 int32_t value) = 0;
    // The stored string (UTF-8), or def when the key is absent.
    virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                         const std::string& def) = 0;
    virtual void WriteProfileString(const std::string& section, const std::string& key,
                                    const std::string& value) = 0;
};
