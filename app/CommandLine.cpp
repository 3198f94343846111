#include "app/CommandLine.h"

#include "app/CommandLineFiles.h"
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
    "\n";

}  // namespace

std::optional<int> HandleInfoOption(int argc, char** argv, std::FILE* out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::fprintf(out, "%s\n", talvik::kVersionLine);
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelpText, out);
            std::fputs(kFilesText, out);
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace app
