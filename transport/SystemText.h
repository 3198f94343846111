// The system's reason for a failed call, in Russian, for the transport's texts.
#pragma once

#include <string>

namespace wire {

// A short Russian reason for an errno value, with the system's own text
// (fw::SystemErrorText) in brackets so that nothing of the original is lost.
std::string SystemReason(int errorNumber);

}  // namespace wire
