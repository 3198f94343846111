// The "Файлы:" part of talvik --help: where the platform keeps the program's files.
#pragma once

namespace app {

extern const char* const kFilesText;

}  // namespace app
