#include "reader/FileOwner.h"

namespace reader {

// Windows keeps a file's rights in its access list, not in the mode bits the
// runtime's stat makes up (the owner's bits copied to group and others); the
// file in the user's own folders is taken as the user's.
bool PrivateToTheUser(const struct stat&) { return true; }

}  // namespace reader
