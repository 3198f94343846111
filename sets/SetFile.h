// The settings set file (.tks): UTF-8 text, one "key = value" line each.
//
//   # TALVIK: набор настроек
//   format = 1
//   program = TALVIK 3.35
//   node = Котельная 2
//   device = КРОНТ-1
//   firmware = 21
//   time = 2026-12-19 01:02:03
//   4 = 0.036   # Зона нечувствительности, м³/ч
//   ...
//
// The format line comes before everything else but comments and blank
// lines; header values are taken whole (a name may hold '#'); on a
// parameter's line a '#' starts the comment. A set may carry any of the set
// parameters, each at most once, and at least one.
#pragma once

#include "sets/SetValues.h"

#include <map>
#include <string>

namespace sets {

inline constexpr int kSetFormat = 1;
inline constexpr const char* kSetExtension = "tks";

struct SettingsSet {
    std::string program;  // "TALVIK 3.35"
    std::string node, device;
    int firmware = 0;
    std::string time;                      // "YYYY-MM-DD HH:MM:SS", local time
    std::map<uint16_t, WireValue> values;  // by parameter number
};

// The file's text ("\n" line ends).
std::string SetFileText(const SettingsSet& set);

struct SetParseResult {
    bool ok = false;
    int line = 0;         // 1-based line of the refusal; 0 for the file as a whole
    std::string message;  // the refusal's reason (Russian)
    SettingsSet set;
    // "строка 7: <reason>" (or the reason alone for line 0).
    std::string Text() const;
};

SetParseResult ParseSetFile(const std::string& text);

// Reads and parses a file; an unreadable file gives its system reason.
SetParseResult ReadSetFile(const std::string& path);

// The set of a meter's values, with the header: the set parameters its
// firmware has.
SettingsSet SetOfValues(const params::DeviceValues& values, const std::string& node,
                        const std::string& device, const std::string& time);

// The local time as the header writes it.
std::string SetTimeText();

}  // namespace sets
