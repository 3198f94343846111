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
    // Settings sets: at most one of the three.
    std::string saveSet;       // --save-set FILE: the one chosen meter's set
    std::string compareSet;    // --compare-set FILE: the differences, nothing written
    std::string applySet;      // --apply-set FILE: write the differences, read them back
    bool dryRun = false;       // with --apply-set: only say what would be written
    std::string passwordFile;  // --password-file FILE, for --apply-set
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
