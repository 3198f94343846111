// The reader's command line.
#pragma once

#include <string>
#include <vector>

namespace reader {

struct Options {
    std::string basePath;            // empty: NodeBase.dat in the program folder
    std::string iniPath;             // empty: the configurator's settings file
    std::vector<std::string> nodes;  // UTF-8 names
    std::vector<std::string> devices;
    bool all = false;
    std::string outDir = ".";
    int jobs = 4;
    bool compare = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Parses argv (without argv[0]); false with `error` for a bad command line.
// Choosing no meter is an error unless --help or --version is asked for.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

const char* UsageText();
std::string VersionText();

}  // namespace reader
