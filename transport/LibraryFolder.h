#pragma once

#include <string>

namespace transport {

// The folder this library was loaded from, without a trailing separator;
// empty when the system cannot tell.
std::string LibraryFolder();

// The text of Transport.ini beside the library, empty when there is none.
std::string ReadTransportIni();

}  // namespace transport
