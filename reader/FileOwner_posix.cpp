/*
 * Judges by the fstat result alone: mode 0600 owned by the effective user passes, 0640 or another
 * owner fails.
 */
#include "reader/FileOwner.h"

#include <unistd.h>

namespace reader {

bool PrivateToTheUser(int, const struct stat& info) {
    return (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && info.st_uid == ::geteuid();
}

std::string PrivateFileAdvice(const std::string& path) {
    return "он должен принадлежать пользователю и иметь права 600 или 400 (chmod 600 " + path + ")";
}

}  // namespace reader
