// The settings file: any file content, then one write of any section, key
// and value. A write that succeeds reads back (blanks around the value and
// one pair of quotes dropped, as every read does; stored bytes that are valid
// UTF-8 read as UTF-8) and leaves another entry's
// value as it was; a refused write leaves the file byte for byte.
#include "base/Cp1251.h"
#include "base/Profile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <optional>

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The value as a read gives it back: blanks and one pair of quotes dropped;
// stored bytes that happen to be valid UTF-8 are taken as UTF-8 (a value
// typed in a UTF-8 editor), as the settings file's rule says.
std::string AsRead(std::string_view value) {
    value = Trimmed(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    const std::optional<std::string> stored = fw::EncodeCp1251(value);
    if (stored && fw::IsValidUtf8(*stored)) return *stored;
    return std::string(value);
}

const char* kMissing = "\x01missing";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    // Names and values as the program holds them: UTF-8 of Windows-1251 text.
    const std::string section = fw::DecodeCp1251(input.Piece(24));
    const std::string key = fw::DecodeCp1251(input.Piece(24));
    const std::string value = fw::DecodeCp1251(input.Piece(48));
    const std::string otherSection = fw::DecodeCp1251(input.Piece(24));
    const std::string otherKey = fw::DecodeCp1251(input.Piece(24));
    const std::string content = input.Rest();

    const std::string path = fuzz::ScratchFolder() + "/talvik.INI";
    fuzz::WriteWholeFile(path, content);
    const std::string otherBefore =
        fw::GetPrivateProfileString(otherSection, otherKey, kMissing, path);

    if (!fw::WritePrivateProfileString(section, key, value, path)) {
        FUZZ_CHECK(fuzz::ReadWholeFile(path) == content);
        return 0;
    }
    FUZZ_CHECK(fw::GetPrivateProfileString(section, key, kMissing, path) == AsRead(value));
    // Unless it is the entry just written under another spelling (case,
    // blanks), the other entry keeps its value.
    const std::string otherAfter =
        fw::GetPrivateProfileString(otherSection, otherKey, kMissing, path);
    FUZZ_CHECK(otherAfter == otherBefore || otherAfter == AsRead(value));
    return 0;
}
