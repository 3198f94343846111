/*
 * Forwards each read to the profile functions with the path fixed at construction; nothing is kept
 * here, so each call asks them again.
 */
#include "reader/IniSettings.h"

#include "base/Profile.h"

namespace reader {

int32_t IniSettings::GetProfileInt(const std::string& section, const std::string& key,
                                   int32_t def) {
    return fw::GetPrivateProfileInt(section, key, def, path_);
}

std::string IniSettings::GetProfileString(const std::string& section, const std::string& key,
                                          const std::string& def) {
    return fw::GetPrivateProfileString(section, key, def, path_);
}

}  // namespace reader
