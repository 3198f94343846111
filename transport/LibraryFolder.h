#pragma once

#include <string>

namespace transport {

// The folder this library was loaded from, without a trailing separator;
// empty when the system cannot tell.
std::string LibraryFolder();

// The text of Transport.ini beside the library, else of
// $XDG_CONFIG_HOME/talvik/Transport.ini (an installed library's folder is
// not the user's to edit); empty when there is neither.
std::string ReadTransportIni();

}  // namespace transport
