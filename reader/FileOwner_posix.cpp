#include "reader/FileOwner.h"

#include <unistd.h>

namespace reader {

bool PrivateToTheUser(int, const struct stat& info) {
    return (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && info.st_uid == ::geteuid();
}

}  // namespace reader
