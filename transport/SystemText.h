// The system's reason for a failed call, in Russian, for the transport's texts.
#pragma once

#include <string>

namespace wire {

// A short Russian reason for an errno value, with the system's own text
// (fw::SystemErrorText) in brackets so that nothing of the original is lost.
std::string SystemReason(int errorNumber);

// The short Russian reason alone, or nullptr for a code without one (one
// table per platform: errno values here, Windows error codes there).
const char* RussianReason(int errorNumber);

}  // namespace wire
