#include "report/ReportFile.h"

#include "base/AtomicFile.h"
#include "base/Cp1251.h"
#include "base/PathSeparators.h"

#include <cerrno>
#include <cstdio>
#include <optional>

namespace report {
namespace {

constexpr std::string_view kExtension = ".txt";

// One name as a part of a file name.
std::string FileNamePart(std::string_view name) {
    const std::size_t from = name.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    name = name.substr(from, name.find_last_not_of(" \t") - from + 1);
    std::string part;
    for (const char c : name) {
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        // Either separator: the file may go to the other system too.
        part += control || c == '/' || c == '\\' ? '_' : c;
    }
    if (part.find_first_not_of('.') == std::string::npos) return "_";
    return part;
}

}  // namespace

std::string ProposedReportName(std::string_view nodeName, std::string_view deviceName, int year,
                               int month, int day) {
    std::string name;
    for (const std::string& part : {FileNamePart(nodeName), FileNamePart(deviceName)})
        if (!part.empty()) name += part + " - ";
    if (name.empty()) name = "КРОНТ - ";
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    return name + date + std::string(kExtension);
}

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
