// The menu and string tables.
#pragma once

#include "framework/DialogTemplate.h"

#include <map>
#include <string>

namespace res {

fw::MenuTemplate MainMenu();               // IDR_MAIN_MENU
std::map<int, std::string> StringTable();  // UTF-8 texts by number

}  // namespace res
