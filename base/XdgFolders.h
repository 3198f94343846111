// The user's configuration and data folders by the XDG rules: the variable
// when it holds an absolute path, else the folder below the home folder
// ($HOME, else the password database). Standard library and POSIX only, so
// the transport library can use it too.
#pragma once

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace fw {

inline std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
#ifndef _WIN32
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
#endif
    return {};
}

// variable: "XDG_CONFIG_HOME" or "XDG_DATA_HOME"; underHome: ".config" or
// ".local/share". A relative or empty variable is ignored, as the rules say.
inline std::string XdgFolder(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + underHome;
}

inline std::string XdgConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
inline std::string XdgDataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

}  // namespace fw
