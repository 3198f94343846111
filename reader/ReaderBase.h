// Where the reader takes the window-free helpers from: the Windows-1251
// codec, the atomic file writer and the profile (INI) functions.
#pragma once

#include "framework/AtomicFile.h"
#include "framework/Cp1251.h"
#include "framework/Profile.h"

namespace reader {
namespace base = ::fw;
}  // namespace reader
