#include "app/CommandLineFiles.h"

namespace app {

const char* const kFilesText =
    "Файлы:\n"
    "  Transport.dll, talvik.chm  в папке программы\n"
    "  NodeBase.dat               в папке программы, если в неё можно писать,\n"
    "                             иначе в %LOCALAPPDATA%\\TALVIK\n"
    "  talvik.INI                 в %APPDATA%\n"
    "  Transport.ini              рядом с Transport.dll, иначе в %APPDATA%\\TALVIK\n";

}  // namespace app
