/*
 * Gives the fuzz targets a scratch folder and binary reading and writing of whole files; a folder
 * that cannot be made or a failed write ends in Fail.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace fuzz {

std::string ScratchFolder() {
    // Made once per process; later calls return the same folder.
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/talvik-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) Fail("mkdtemp", __FILE__, __LINE__);
        return pattern;
    }();
    return folder;
}

std::string ReadWholeFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("writing the scratch file", __FILE__, __LINE__);
}

}  // namespace fuzz
