// The program's only options: --version and --help print and end the
// process before any window or display is touched. Anything else on the
// command line is left to Qt and otherwise ignored.
#pragma once

#include <cstdio>
#include <optional>

namespace app {

// The exit code when argv asks for the version or the help text (printed to
// out); nothing when the program should start normally.
std::optional<int> HandleInfoOption(int argc, char** argv, std::FILE* out);

}  // namespace app
