/*
 * Reads the running executable's path from the /proc link.
 */
#include "base/ProgramPath.h"

#include <climits>

#include <unistd.h>

namespace fw {

std::string SystemExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink adds no terminator, so n bounds the text.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace fw
