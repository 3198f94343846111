// Registration of the program's resources with the framework. Call once at
// start, before the first dialog, menu, string or picture is looked up.
#pragma once

namespace res {

void RegisterAll();

}  // namespace res
