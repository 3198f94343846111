#include "reader/ConsoleSetup.h"

#include <unistd.h>

namespace reader {

// A terminal here takes UTF-8 and the erase-line sequence as it is.
bool PrepareStandardError() { return ::isatty(STDERR_FILENO) != 0; }

}  // namespace reader
