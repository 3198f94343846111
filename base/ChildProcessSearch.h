// What finding a program differs in per platform: the PATH list separator,
// the default search folders, what counts as a program file. Inside base/ only.
#pragma once

#include <string>
#include <string_view>

namespace fw::search {

extern const char kListSeparator;
extern const std::string_view kDefaultSearchPath;
bool IsProgramFile(const std::string& path);
bool HasSeparator(const std::string& name);
// The program file for a bare name in one folder, or empty.
std::string FindInFolder(const std::string& folder, const std::string& name);

}  // namespace fw::search
