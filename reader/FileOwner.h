// Whether an open file is the user's own and closed to everyone else, as a
// file holding a password must be.
#pragma once

#include <sys/stat.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace reader {

// `fd` is the open file and `info` its fstat.
bool PrivateToTheUser(int fd, const struct stat& info);

// What the user must make of the file, and the command that does it here.
std::string PrivateFileAdvice(const std::string& path);

#ifdef _WIN32
// The judgement behind it on Windows: `owner` is the user, and the access
// list grants no right to anyone but the user, the system account and the
// administrators.
bool OwnerAndAccessArePrivate(PSID owner, const ACL* dacl, PSID user);
#endif

}  // namespace reader
