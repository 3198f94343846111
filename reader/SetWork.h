// talvik-read's settings-set work on one meter once its search found it:
// save its set, compare it with a set, or apply a set (or say what would be
// written), with the engine's own write path and a read-back per write.
// The set parameters the meter's firmware lacks are named, never compared
// nor written.
#pragma once

#include "reader/MeterChoice.h"
#include "reader/Summary.h"
#include "sets/SetFile.h"

#include <string>

namespace reader {

class TerminalEngine;

enum class SetAction { None, Save, Compare, Apply };

struct SetSetup {
    SetAction action = SetAction::None;
    std::string path;       // the set file (written for Save)
    sets::SettingsSet set;  // read from it for Compare and Apply
    bool dryRun = false;
    bool hasPassword = false;
    std::string password;  // never printed
};

// Does the work, fills the row's set column (and its result when the meter
// failed meanwhile) and returns the lines for standard output.
std::string RunSetWork(TerminalEngine& engine, const Meter& meter, const SetSetup& setup,
                       SummaryRow& row);

// The summary's words.
inline constexpr const char* kSetEqual = "equal";
inline constexpr const char* kSetApplied = "applied";
inline constexpr const char* kSetRefused = "refused";
inline constexpr const char* kSetMismatch = "mismatch";
inline constexpr const char* kSetSaved = "saved";

}  // namespace reader
