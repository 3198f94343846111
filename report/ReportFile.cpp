#include "report/ReportFile.h"

#include "base/AtomicFile.h"
#include "base/Cp1251.h"
#include "base/PathSeparators.h"

#include <cerrno>
#include <optional>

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

int WriteReportFile(const std::string& path, std::string_view text) {
    const std::optional<std::string> bytes = fw::EncodeCp1251(text);
    // Every text of the report comes from Windows-1251 bytes or from the
    // program itself, so this means a fault, never a garbled file.
    if (!bytes) return EILSEQ;
    return fw::WriteFileAtomically(path, *bytes).systemError;
}

}  // namespace report
