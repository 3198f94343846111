// An in-memory settings store for tests of code that reads and writes the
// application's settings through ISettingsStore. It keeps the values by
// section and key (compared case-insensitively, as the INI file does) and
// records every write in order.
#pragma once

#include "exchange/SettingsStore.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class MemorySettingsStore : public ISettingsStore {
public:
    struct Write {
        std::string section;
        std::string key;
        std::string value;  // integers as decimal text
    };

    int32_t GetProfileInt(const std::string& section, const std::string& key, int32_t def) override;
    void WriteProfileInt(const std::string& section, const std::string& key,
                         int32_t value) override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def) override;
    void WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;

    // Test access.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    std::vector<Write> Writes() const;
    void ClearWrites();

private:
    static std::string Name(const std::string& section, const std::string& key);

    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
    std::vector<Write> writes_;
};

}  // namespace test_support
