#include "app/CommandLineFiles.h"

namespace app {

const char* const kFilesText =
    "Файлы:\n"
    "  Transport.so, talvik.chm   в папке программы\n"
    "  NodeBase.dat               в папке программы, если в неё можно писать,\n"
    "                             иначе в $XDG_DATA_HOME/talvik (~/.local/share/talvik)\n"
    "  talvik.INI                 в $XDG_CONFIG_HOME (~/.config)\n"
    "  Transport.ini              рядом с Transport.so, иначе в $XDG_CONFIG_HOME/talvik\n";

}  // namespace app
