#include "transport/LibraryFolder.h"

#include "base/PathSeparators.h"
#include "base/RegularFile.h"
#include "base/UserFolders.h"

#include <cstdio>

namespace transport {

namespace {

// False when the folder is empty or holds no Transport.ini to take; a file
// there that is refused sets ini.problem (and is true: the search ends).
bool ReadIniIn(const std::string& folder, TransportIni& ini) {
    if (folder.empty()) return false;
    const std::string path = folder + fw::kPathSeparators[0] + "Transport.ini";
    fw::RegularFileOpen opened = fw::OpenRegularFile(path, fw::kMaxSettingsFileSize);
    switch (opened.outcome) {
        case fw::RegularFileOpen::Outcome::Opened:
            break;
        case fw::RegularFileOpen::Outcome::Missing:
        case fw::RegularFileOpen::Outcome::Failed:
            return false;
        case fw::RegularFileOpen::Outcome::NotRegular:
            ini.problem =
                "Файл настроек портов " + path + " не является обычным файлом: он не читается.";
            return true;
        case fw::RegularFileOpen::Outcome::TooLarge:
            ini.problem = "Файл настроек портов " + path + " слишком велик (" +
                          std::to_string(opened.size) + " байт): он не читается.";
            return true;
    }
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, opened.file.get())) > 0)
        text.append(buffer, got);
    if (std::ferror(opened.file.get())) return false;
    ini.text = std::move(text);
    return true;
}

}  // namespace

TransportIni ReadTransportIni() {
    TransportIni ini;
    if (ReadIniIn(LibraryFolder(), ini)) return ini;
    ReadIniIn(fw::ProgramSettingsFolder(), ini);
    return ini;
}

}  // namespace transport
