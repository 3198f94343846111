#include "report/ReportFile.h"

#include "framework/WinApp.h"

#include <system_error>

namespace report {
namespace {

constexpr std::string_view kExtension = ".txt";

}  // namespace

std::string ReportFileName(std::string_view chosenPath) {
    const std::string path(chosenPath);
    const std::size_t cut = path.find_last_of(fw::kPathSeparators);
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    std::string name = path.substr(nameStart);
    // Taking one out can join the letters around it into another ".txt".
    for (std::size_t at; (at = name.find(kExtension)) != std::string::npos;)
        name.erase(at, kExtension.size());
    return path.substr(0, nameStart) + name + std::string(kExtension);
}

std::string SystemErrorText(int error) { return std::system_category().message(error); }

}  // namespace report
