// Whether a file (its fstat) is the user's own and closed to everyone else,
// as a file holding a password must be.
#pragma once

#include <sys/stat.h>

namespace reader {

bool PrivateToTheUser(const struct stat& info);

}  // namespace reader
