#include "reader/ConsoleSetup.h"

#include <windows.h>

namespace reader {

// The console shows the UTF-8 bytes as text only in code page 65001, and
// the erase-line sequence only with virtual terminal processing on. A
// redirected standard error (a file, a pipe) gets the bytes as they are.
bool PrepareStandardError() {
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error == INVALID_HANDLE_VALUE || !::GetConsoleMode(error, &mode)) return false;
    ::SetConsoleOutputCP(CP_UTF8);
    return ::SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace reader
