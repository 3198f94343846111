// The meters' password for talvik-read, from a file only its owner may read.
// The password itself never appears in a message.
#pragma once

#include <string>

namespace reader {

// The password (its first line, blanks around it dropped): a decimal number
// as the meter takes it. False with `error` for a file others may read, one
// that is not a regular file or cannot be read, or a text that is no number.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error);

}  // namespace reader
