/*
 * Looks through the arguments from left to right, and the first one it knows decides: its text
 * goes to the given stream and 0 comes back as the exit code. Unknown arguments are passed over,
 * and an empty result tells main to start the application object.
 */
#include "app/CommandLine.h"

#include "talvik/Version.h"

#include <string_view>

namespace app {
namespace {

constexpr const char* kHelpText =
    "Использование: talvik [--version | --help]\n"
    "TALVIK: настройка расходомеров \"КРОНТ\" по прямой линии, модему или сети IP.\n"
    "\n"
    "  --version  напечатать версию и выйти\n"
    "  --help     напечатать эту справку и выйти\n"
    "\n"
    "Файлы:\n"
    "  Transport.so, talvik.chm   в папке программы\n"
    "  NodeBase.dat               в папке программы, если в неё можно писать,\n"
    "                             иначе в $XDG_DATA_HOME/talvik (~/.local/share/talvik)\n"
    "  talvik.INI                 в $XDG_CONFIG_HOME (~/.config)\n"
    "  Transport.ini              рядом с Transport.so, иначе в $XDG_CONFIG_HOME/talvik\n";

}  // namespace

std::optional<int> HandleInfoOption(int argc, char** argv, std::FILE* out) {
    for (int i = 1; i < argc; ++i) {
        // As a string_view the argument is compared by its characters; == on two char pointers
        // would compare addresses.
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::fprintf(out, "%s\n", talvik::kVersionLine);
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelpText, out);
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace app
