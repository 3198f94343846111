/*
 * Keeps settings in one mutex-guarded map, under a lower-cased name built from section and key.
 * Integers are stored as decimal text, so a value written as a number can be read as text and the
 * reverse. The two WriteProfile calls also append to a log, while Set changes the map alone, so a
 * test can prepare settings and then see just what the tested code wrote.
 */
#include "tests/support/MemorySettingsStore.h"

#include <cctype>
#include <cstdlib>

namespace test_support {

std::string MemorySettingsStore::Name(const std::string& section, const std::string& key) {
    // The line feed keeps the parts apart: "ab" with "c" and "a" with "bc" give different names.
    // The cast to unsigned char below is needed because tolower is undefined for negative char
    // values.
    std::string name = section + '\n' + key;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

int32_t MemorySettingsStore::GetProfileInt(const std::string& section, const std::string& key,
                                           int32_t def) {
    const auto value = Get(section, key);
    // def stands in for a missing entry only; stored text without leading digits, the empty text
    // included, gives 0.
    if (!value) return def;
    // Decimal text as the profile functions read it: leading digits, else 0.
    return static_cast<int32_t>(std::strtol(value->c_str(), nullptr, 10));
}

void MemorySettingsStore::WriteProfileInt(const std::string& section, const std::string& key,
                                          int32_t value) {
    // Takes no lock here: WriteProfileString locks mutex_, which is not recursive.
    WriteProfileString(section, key, std::to_string(value));
}

std::string MemorySettingsStore::GetProfileString(const std::string& section,
                                                  const std::string& key, const std::string& def) {
    const auto value = Get(section, key);
    return value ? *value : def;
}

void MemorySettingsStore::WriteProfileString(const std::string& section, const std::string& key,
                                             const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[Name(section, key)] = value;
    // The log keeps section and key as the caller spelled them, not the folded name.
    writes_.push_back({section, key, value});
}

void MemorySettingsStore::Set(const std::string& section, const std::string& key,
                              const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[Name(section, key)] = value;
}

std::optional<std::string> MemorySettingsStore::Get(const std::string& section,
                                                    const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(Name(section, key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<MemorySettingsStore::Write> MemorySettingsStore::Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void MemorySettingsStore::ClearWrites() {
    std::lock_guard lock(mutex_);
    writes_.clear();
}

}  // namespace test_support
