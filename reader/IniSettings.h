// The settings file as the engine's settings store, read with the window's
// profile functions. The reader only reads it: writes are dropped, so a run
// never changes the configurator's settings.
#pragma once

#include "exchange/SettingsStore.h"

#include <string>

namespace reader {

class IniSettings : public ISettingsStore {
public:
    explicit IniSettings(std::string path) : path_(std::move(path)) {}

    int32_t GetProfileInt(const std::string& section, const std::string& key, int32_t def) override;
    void WriteProfileInt(const std::string&, const std::string&, int32_t) override {}
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def) override;
    void WriteProfileString(const std::string&, const std::string&, const std::string&) override {}

private:
    const std::string path_;
};

}  // namespace reader
